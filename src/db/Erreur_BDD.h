#pragma once

#include <QString>
#include <stdexcept>

// The server's code for an insert refused because its key exists (ER_DUP_ENTRY).
inline constexpr unsigned Code_Cle_En_Double = 1062;

// The one exception for database failures: the server's (or client library's) code and text.
// It travels up to the event handler that started the operation, which shows the text.
class Erreur_BDD : public std::runtime_error {
public:
    Erreur_BDD(unsigned code, const QString& message)
        : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

    unsigned code() const { return code_; }
    const QString& message() const { return message_; }

private:
    unsigned code_;
    QString message_;
};
