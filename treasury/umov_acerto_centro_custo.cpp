#include "treasury/umov_acerto_centro_custo.h"

namespace {

DeclaracaoAcerto declaracaoAcertoCentroCusto()
{
    DeclaracaoAcerto d;
    d.nomeFormulario = QStringLiteral("frmmov_acerto_centro_custo");
    d.titulo = QStringLiteral("Acerto do Centro de Custo...");
    d.periodo = true;
    d.centroCusto = true;
    d.rotuloAtual = QStringLiteral("Centro Custo Atual");
    d.rotuloDescricaoAtual = QStringLiteral("Descrição do Centro de Custo Atual");
    d.nomeAtual = QStringLiteral("edtcentro_custo");
    d.rotuloNovo = QStringLiteral("Centro Custo Novo");
    d.rotuloDescricaoNovo = QStringLiteral("Descrição do Centro de Custo Novo");
    d.nomeNovo = QStringLiteral("edtcentro_custo_novo");
    d.comandos = ComandosAcertoCentroCusto();
    d.tabelaInativar = QStringLiteral("CENTRO_CUSTO");
    d.perguntaInativar = QStringLiteral("Deseja inativar o Centro de Custo atual?");
    d.mensagemConcluido = QStringLiteral("Alteração concluída com sucesso!");
    return d;
}

} // namespace

Tfrmmov_acerto_centro_custo::Tfrmmov_acerto_centro_custo(QWidget* parent)
    : TfrmAcertoCodigos(declaracaoAcertoCentroCusto(), parent)
{
}
