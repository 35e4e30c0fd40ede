#include "treasury/umov_acerto_plano_contas_contas_pagar.h"

namespace {

DeclaracaoAcerto declaracaoAcertoContasPagar()
{
    DeclaracaoAcerto d;
    d.nomeFormulario = QStringLiteral("frmmov_acerto_plano_contas_contas_pagar");
    d.titulo = QStringLiteral("Acerto do Plano de Contas do Contas a Pagar");
    d.grupo = true;
    d.rotuloNovo = QStringLiteral("Plano Contas");
    d.rotuloDescricaoNovo = QStringLiteral("Descrição do Plano de Contas");
    d.nomeNovo = QStringLiteral("edtplano_contas");
    d.comandos = ComandosAcertoPlanoContasContasPagar();
    return d;
}

} // namespace

Tfrmmov_acerto_plano_contas_contas_pagar::Tfrmmov_acerto_plano_contas_contas_pagar(QWidget* parent)
    : TfrmAcertoCodigos(declaracaoAcertoContasPagar(), parent)
{
}
