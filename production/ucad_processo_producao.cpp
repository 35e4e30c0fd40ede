/*
 * Sets up the process form from a declaration alone: the shared base does the work, and this code
 * supplies the table, the labels and the check for records that still use a process.
 */
#include "production/ucad_processo_producao.h"

namespace {

DeclaracaoCadastro declaracaoProcessoProducao()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("PROCESSO_PRODUCAO");
    d.rotuloDescricao = QStringLiteral("Descrição do Processo de Produção");
    d.classeConsulta = QStringLiteral("Tfrmcons_processo_producao");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_PROCESSO_PRODUCAO");
    d.campos = {QStringLiteral("DESCRICAO")};
    // Materials standing for an outsourced service, the products' process
    // lists and the service orders name processes by number.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) {
        // Each pair is a table and its column that holds a process number; the column name differs
        // between tables. A new table that refers to processes needs its pair here, or its use
        // goes unreported.
        return TabelasQueUsam(tr,
                              {{QStringLiteral("PRODUTO"), QStringLiteral("PROCESSO_PRODUCAO")},
                               {QStringLiteral("PRODUTO_PROCESSOS"), QStringLiteral("PROCESSO")},
                               {QStringLiteral("ORDEM_SERVICO"), QStringLiteral("PROCESSO_PRODUCAO")}},
                              codigo);
    };
    return d;
}

} // namespace

Tfrmcad_processo_producao::Tfrmcad_processo_producao(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_processo_producao"),
                          QStringLiteral("Cadastro do Processo de Produção..."), declaracaoProcessoProducao(), parent)
{
    edtdescricao->setMaximumLength(50);
}
