#include "Modules.h"

#include "Imprimante_Configuration_Form.h"
#include "Main_Form.h"

void Brancher_Modules(Main_Form& fenetre) {
    // Printers: which installed printer serves labels, till tickets and A4 documents.
    const std::pair<const char*, Genre_Imprimante> imprimantes[] = {
        {"Code a barre", Genre_Imprimante::Code_Barre},
        {"Tickets", Genre_Imprimante::Ticket},
        {"A4", Genre_Imprimante::A4},
    };
    for (const auto& [libelle, genre] : imprimantes)
        fenetre.Brancher_Action(QLatin1String(libelle),
                                [genre] { Imprimante_Configuration_Form::Instance().Ouvrir(genre); });
}
