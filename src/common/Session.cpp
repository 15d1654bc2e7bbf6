/*
 * One Session for the whole run, built on the first call and shared by reference.
 */
#include "Session.h"

Session& Session_Courante() {
    static Session s;
    return s;
}
