#include "fiscal_books/telas_fiscal_books.h"

#include "fiscal_books/ucad_materia_prima_acerto_sped_fiscal.h"
#include "fiscal_books/ucad_parte_acerto_sped_fiscal.h"
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"
#include "fiscal_books/umov_sped_fiscal.h"
#include "fiscal_books/umov_sintegra.h"
#include "frames/formularios.h"

void RegistrarTelasFiscalBooks()
{
    RegistrarFormulario<Tfrmmov_sped_fiscal>(QStringLiteral("Tfrmmov_sped_fiscal"));
    RegistrarFormulario<Tfrmcad_cliente_acerto_sped_fiscal>(QStringLiteral("Tfrmcad_cliente_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcad_fornecedor_acerto_sped_fiscal>(QStringLiteral("Tfrmcad_fornecedor_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcad_produto_acerto_sped_fiscal>(QStringLiteral("Tfrmcad_produto_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcons_produto_acerto_sped_fiscal>(QStringLiteral("Tfrmcons_produto_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcad_materia_prima_acerto_sped_fiscal>(QStringLiteral("Tfrmcad_materia_prima_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcons_materia_prima_acerto_sped_fiscal>(
        QStringLiteral("Tfrmcons_materia_prima_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcons_cliente_acerto_sped_fiscal>(QStringLiteral("Tfrmcons_cliente_acerto_sped_fiscal"));
    RegistrarFormulario<Tfrmcons_fornecedor_acerto_sped_fiscal>(QStringLiteral("Tfrmcons_fornecedor_acerto_sped_fiscal"));
    // SINTEGRA file.
    RegistrarFormulario<Tfrmmov_sintegra>(QStringLiteral("Tfrmmov_sintegra"));
}
