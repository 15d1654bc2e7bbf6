#pragma once

#include <exception>
#include <optional>
#include <system_error>
#include <thread>

// Runs `ailleurs` on another core while `ici` runs on this one, where the machine has two and
// a thread is to be had; otherwise both here, one after the other. The caller gets an
// exception of either once both are done (one thrown here first wins; the thread's is kept).
template <typename Ailleurs, typename Ici> void Sur_Deux_Coeurs(const Ailleurs& ailleurs, const Ici& ici) {
    std::exception_ptr erreur_ailleurs; // outlives the thread, which writes it
    std::optional<std::jthread> autre;  // joined when it goes, on every way out
    if (std::thread::hardware_concurrency() >= 2) {
        try {
            autre.emplace([&] {
                try {
                    ailleurs();
                } catch (...) {
                    // Nothing may leave a thread: the error is passed on to the caller below.
                    erreur_ailleurs = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: this one does both.
        }
    }
    ici();
    if (autre)
        autre.reset();
    else
        ailleurs();
    if (erreur_ailleurs)
        std::rethrow_exception(erreur_ailleurs);
}
