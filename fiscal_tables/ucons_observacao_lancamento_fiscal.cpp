/*
 * Builds the description of the OBSERVACAO_LANCAMENTO_FISCAL lookup field by field instead of
 * through a shared helper, because one stored column is shown in two forms. The base class
 * receives it in the constructor and runs the search.
 */
#include "fiscal_tables/ucons_observacao_lancamento_fiscal.h"

DeclaracaoConsulta Tfrmcons_observacao_lancamento_fiscal::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Observação do Lançamento Fiscal");
    d.tabela = QStringLiteral("OBSERVACAO_LANCAMENTO_FISCAL");
    d.leFiltro = false;
    // DESCRICAO is the grid's one line; DETALHAMENTO the whole observation.
    d.expressoes = {{QStringLiteral("DESCRICAO"), PrimeirosCaracteresEmUmaLinha(QStringLiteral("DESCRICAO"), 150)},
                    {QStringLiteral("DETALHAMENTO"), QStringLiteral("DESCRICAO")}};
    const QString titulo = QStringLiteral("Descrição da Observação do Lançamento Fiscal");
    d.colunas = {ColunaCadastro(), {QStringLiteral("DESCRICAO"), titulo, 520}};
    // The code column needs no entry here; this adds the description order, reached with F2.
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Pesquisar pela Descrição ( F2 )"), Qt::Key_F2,
                 QStringLiteral("n"), false, {}, true}};
    // The box picks the order of the next search; the rows stay as they are.
    d.caixaOrdemImediata = false;
    // DETALHAMENTO is no grid column, so it has to be asked for here; the detail memo named on the
    // next line reads it from the row.
    d.camposExtras = {QStringLiteral("DETALHAMENTO")};
    d.campoDetalhe = QStringLiteral("DETALHAMENTO");
    d.rotuloDetalhe = titulo;
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F12 )");
    d.teclaInativos = Qt::Key_F12;
    return d;
}

Tfrmcons_observacao_lancamento_fiscal::Tfrmcons_observacao_lancamento_fiscal(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_observacao_lancamento_fiscal"), declaracao(), sempre(0), parent)
{
}
