/*
 * Entry point: returns what the startup sequence returns.
 */
#include "Demarrage.h"

int main(int argc, char** argv) {
    Application_Zelvamor application(argc, argv);
    return Demarrer_Zelvamor(application);
}
