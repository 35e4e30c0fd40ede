#include "production/ucad_processo_producao.h"

namespace {

DeclaracaoCadastro declaracaoProcessoProducao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PROCESSO_PRODUCAO");
    d.rotuloDescricao = QStringLiteral("Descrição do Processo");
    d.classeConsulta = QStringLiteral("Tfrmcons_processo_producao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PROCESSO_PRODUCAO");
    d.campos = {QStringLiteral("DESCRICAO")};
    return d;
}

} // namespace

Tfrmcad_processo_producao::Tfrmcad_processo_producao(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_processo_producao"),
                          QStringLiteral("Cadastro dos Processos de Produção..."), declaracaoProcessoProducao(), parent)
{
    edtdescricao->setMaximumLength(50);
}
