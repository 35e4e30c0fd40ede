#include "fiscal_books/telas_fiscal_books.h"

#include "fiscal_books/umov_sped_fiscal.h"
#include "frames/formularios.h"

void RegistrarTelasFiscalBooks()
{
    RegistrarFormulario<Tfrmmov_sped_fiscal>(QStringLiteral("Tfrmmov_sped_fiscal"));
}
