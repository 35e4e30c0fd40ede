#include "treasury/ucons_situacao_titulo.h"

DeclaracaoConsulta Tfrmcons_situacao_titulo::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("SITUACAO_TITULO"));
    d.titulo = QStringLiteral("Consulta da Situação do Título...");
    d.colunas[1].titulo = QStringLiteral("Descrição da Situação do Título");
    d.temInativo = true; // inactive situations only when asked for
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F5 )");
    d.teclaInativos = Qt::Key_F5;
    return d;
}

Tfrmcons_situacao_titulo::Tfrmcons_situacao_titulo(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_situacao_titulo"), declaracao(), parent)
{
}

Tfrmcons_situacao_titulo::Tfrmcons_situacao_titulo(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_situacao_titulo"), declaracao(), banco, parent)
{
}
