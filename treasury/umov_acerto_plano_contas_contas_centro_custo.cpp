#include "treasury/umov_acerto_plano_contas_contas_centro_custo.h"

namespace {

DeclaracaoAcerto declaracaoAcertoPlanoContas()
{
    DeclaracaoAcerto d;
    d.nomeFormulario = QStringLiteral("frmmov_acerto_plano_contas_contas_centro_custo");
    d.titulo = QStringLiteral("Acerto do Plano de Contas e do Centro de Custo...");
    d.rotuloAtual = QStringLiteral("Plano Contas Atual");
    d.rotuloDescricaoAtual = QStringLiteral("Descrição do Plano de Contas Atual");
    d.nomeAtual = QStringLiteral("edtplano_contas");
    d.rotuloNovo = QStringLiteral("Plano Contas Novo");
    d.rotuloDescricaoNovo = QStringLiteral("Descrição do Plano de Contas Novo");
    d.nomeNovo = QStringLiteral("edtplano_contas_novo");
    d.comandos = ComandosAcertoPlanoContas();
    d.tabelaInativar = QStringLiteral("PLANO_CONTAS");
    d.perguntaInativar = QStringLiteral("Desejas Inativar o Plano de Contas Atual?");
    d.mensagemConcluido = QStringLiteral("Alteração Concluído com Sucesso.");
    return d;
}

} // namespace

Tfrmmov_acerto_plano_contas_contas_centro_custo::Tfrmmov_acerto_plano_contas_contas_centro_custo(QWidget* parent)
    : TfrmAcertoCodigos(declaracaoAcertoPlanoContas(), parent)
{
}
