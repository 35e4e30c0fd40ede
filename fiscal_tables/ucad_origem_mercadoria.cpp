#include "fiscal_tables/ucad_origem_mercadoria.h"

namespace {

DeclaracaoCadastro declaracaoOrigem()
{
    DeclaracaoCadastro d = DeclaracaoCadastroGlobal(
        QStringLiteral("ORIGEM_MERCADORIA"), QStringLiteral("Descrição da Origem"),
        QStringLiteral("Tfrmcons_origem_mercadoria"), QStringLiteral("IDXDESCRICAO_ORIGEM_MERCADORIA"));
    // Origin 0 is national goods, the commonest origin of all.
    d.exigenciaDescricao = QStringLiteral("Descrição da Origem da Mercadoria");
    d.codigoZeroValido = true;
    return d;
}

} // namespace

Tfrmcad_origem_mercadoria::Tfrmcad_origem_mercadoria(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_origem_mercadoria"),
                         QStringLiteral("Cadastro da Origem da Mercadoria..."), declaracaoOrigem(), parent)
{
    adicionarInativo();
}
