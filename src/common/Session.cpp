#include "Session.h"

Utilisateur_Connecte& Utilisateur_Courant() {
    static Utilisateur_Connecte u;
    return u;
}

Drapeaux_Impression& Impression_Courante() {
    static Drapeaux_Impression d;
    return d;
}
