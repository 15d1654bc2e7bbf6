#include "Modules.h"

#include "Main_Form.h"

void Brancher_Modules(Main_Form& fenetre) {
    Q_UNUSED(fenetre)
}
