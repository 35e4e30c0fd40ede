#include "treasury/ucons_descricao_receita_despesa.h"

#include "frames/protocolo_pesquisa.h"
#include "treasury/ucons_banco.h"

DeclaracaoConsulta Tfrmcons_descricao_receita_despesa::declaracao()
{
    DeclaracaoConsulta d = TfrmTela_Cons_Nome::declaracaoTabela(QStringLiteral("DESCRICAO_RECEITA_DESPESA"));
    d.titulo = QStringLiteral("Consulta de Descrição das Receitas/Despesas...");
    d.porEmpresa = false;
    d.colunas[1].titulo = QStringLiteral("Descrição da Receita/Despesa");
    d.ordens[0].caixa = QStringLiteral("Ordenar pela Descrição");
    return d;
}

Tfrmcons_descricao_receita_despesa::Tfrmcons_descricao_receita_despesa(QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_descricao_receita_despesa"), declaracao(), parent)
{
}

Tfrmcons_descricao_receita_despesa::Tfrmcons_descricao_receita_despesa(const db::Database& banco, QWidget* parent)
    : TfrmTela_Cons_Nome(QStringLiteral("frmcons_descricao_receita_despesa"), declaracao(), banco, parent)
{
}

void Tfrmcons_descricao_receita_despesa::screenShown()
{
    PosicionarNoCodigoSelecionado();
    TfrmTela_Cons_Nome::screenShown();
}
