/*
 * Describes the lookup of legal texts over LEGISLACAO, with a grid of short columns and the long
 * text of the current row shown apart as a detail.
 */
#include "fiscal_tables/ucons_legislacao.h"

DeclaracaoConsulta Tfrmcons_legislacao::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Legislação...");
    d.tabela = QStringLiteral("LEGISLACAO");
    d.colunas = {ColunaCadastro(),
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Legislação"), 380},
                 {QStringLiteral("TIPO_LANCAMENTO"), QStringLiteral("Tipo Lancto"), 80}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição"), 0, QStringLiteral("n")}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F12 )");
    d.teclaInativos = Qt::Key_F12;
    d.ordenaPeloTitulo = true;
    // The caller's kind (FiltroLegislacao) is read as bound conditions.
    d.leFiltro = true;
    d.campoDetalhe = QStringLiteral("OBSERVACAO");
    d.rotuloDetalhe = QStringLiteral("Detalhamento da Legislação");
    // OBSERVACAO is not a grid column, so it is requested here for the detail to have its text.
    d.camposExtras = {QStringLiteral("OBSERVACAO")};
    return d;
}

// The opening order depends on the mode the caller sends, not on a fixed one.
Tfrmcons_legislacao::Tfrmcons_legislacao(QWidget* parent)
    : TfrmConsultaFiscal(QStringLiteral("frmcons_legislacao"), declaracao(), peloModo(QStringLiteral("s")), parent)
{
}
