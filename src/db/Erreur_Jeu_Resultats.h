#pragma once

#include <QString>
#include <stdexcept>

// A misuse of a result set that the user may still meet (an unknown query, field or sort
// order); the message is French and meant to be shown as it is.
class Erreur_Jeu_Resultats : public std::runtime_error {
public:
    explicit Erreur_Jeu_Resultats(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};
