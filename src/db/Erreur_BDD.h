#pragma once

#include <QString>
#include <stdexcept>

// The server's code for an insert refused because its key exists (ER_DUP_ENTRY).
inline constexpr unsigned Code_Cle_En_Double = 1062;

// The one exception for database failures: the server's (or client library's) code, the
// French message the user is shown, and the server's own text (in English), which is kept
// for the program's log and never shown. It travels up to the event handler that started the
// operation, which shows the message.
class Erreur_BDD : public std::runtime_error {
public:
    Erreur_BDD(unsigned code, const QString& message, const QString& detail = {})
        : std::runtime_error(message.toStdString()), code_(code), message_(message), detail_(detail) {}

    unsigned code() const { return code_; }
    const QString& message() const { return message_; }
    const QString& detail() const { return detail_; }

private:
    unsigned code_;
    QString message_;
    QString detail_;
};
