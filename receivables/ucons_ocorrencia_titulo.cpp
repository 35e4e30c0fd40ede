/*
 * Adapts the shared name lookup to the OCORRENCIA_TITULO table: the base supplies the whole
 * declaration, and only the window title and the second column's caption are replaced.
 */
#include "receivables/ucons_ocorrencia_titulo.h"

DeclaracaoConsulta Tfrmcons_ocorrencia_titulo::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("OCORRENCIA_TITULO"));
    d.titulo = QStringLiteral("Consulta da Ocorrência do Título...");
    d.colunas[1].titulo = QStringLiteral("Descrição da Ocorrência do Título");
    return d;
}

Tfrmcons_ocorrencia_titulo::Tfrmcons_ocorrencia_titulo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_ocorrencia_titulo"), declaracao(), parent)
{
}
