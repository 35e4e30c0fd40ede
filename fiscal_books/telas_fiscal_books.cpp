#include "fiscal_books/telas_fiscal_books.h"

#include "fiscal_books/ucad_materia_prima_acerto_sped_fiscal.h"
#include "fiscal_books/ucad_parte_acerto_sped_fiscal.h"
#include "fiscal_books/ucad_produto_acerto_sped_fiscal.h"
#include "fiscal_books/umov_sped_fiscal.h"
#include "fiscal_books/umov_sintegra.h"
#include "frames/formularios.h"

#include "fiscal_books/ucons_ficha_conteudo_importacao_produto.h"
#include "fiscal_books/umov_ficha_conteudo_importacao_produto.h"
#include "fiscal_books/umov_ficha_conteudo_importacao_produto_gerenciar.h"
#include "frames/usenha.h"
#include "fiscal_books/urel_mapa_credito_impostos_sobre_compras.h"
#include "fiscal_books/urel_natureza_operacao.h"
#include "fiscal_books/urel_registro_entrada_detalhado.h"
#include "fiscal_books/urel_registro_entrada_resumido.h"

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

    // Tax credits on purchases, the entry register and the operation natures.
    RegistrarFormulario<Tfrmrel_mapa_credito_impostos_sobre_compras>(
        QStringLiteral("Tfrmrel_mapa_credito_impostos_sobre_compras"));
    RegistrarFormulario<Tfrmrel_registro_entrada_detalhado>(QStringLiteral("Tfrmrel_registro_entrada_detalhado"));
    RegistrarFormulario<Tfrmrel_registro_entrada_resumido>(QStringLiteral("Tfrmrel_registro_entrada_resumido"));
    RegistrarFormulario<Tfrmrel_natureza_operacao>(QStringLiteral("Tfrmrel_natureza_operacao"));
    // The import-content sheets.
    RegistrarFormulario<Tfrmmov_ficha_conteudo_importacao_produto>(
        QStringLiteral("Tfrmmov_ficha_conteudo_importacao_produto"));
    RegistrarFormulario<Tfrmcons_ficha_conteudo_importacao_produto>(
        QStringLiteral("Tfrmcons_ficha_conteudo_importacao_produto"));
    RegistrarFormulario<Tfrmmov_ficha_conteudo_importacao_produto_gerenciar>(
        QStringLiteral("Tfrmmov_ficha_conteudo_importacao_produto_gerenciar"));
    // The FCI responsible gets the manager after the login when the month has no sheet.
    DefinirTelaGerenciamentoFci(
        [] { AbrirFormulario(QStringLiteral("Tfrmmov_ficha_conteudo_importacao_produto_gerenciar"), nullptr, true); });
}
