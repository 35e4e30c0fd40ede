#include "treasury/ucons_conta_corrente.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_conta_corrente::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Conta Corrente...");
    d.tabela = QStringLiteral("CONTA");
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Conta Corrente"), 330},
                 {QStringLiteral("AGENCIA"), QStringLiteral("Agência"), 90},
                 {QStringLiteral("NUMERO_CONTA"), QStringLiteral("Nº Conta"), 110}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pelo Nome"), 0, QStringLiteral("n"), false,
                 QStringLiteral("Descrição da Conta Corrente")}};
    d.modoCodigo = QStringLiteral("s");
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    d.leFiltro = true;
    d.contemComLike = true;
    return d;
}

Tfrmcons_conta_corrente::Tfrmcons_conta_corrente(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_conta_corrente"), declaracao(), parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

Tfrmcons_conta_corrente::Tfrmcons_conta_corrente(const db::Database& banco, QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_conta_corrente"), declaracao(), banco, parent),
      DBGrid1(grade), cbordem(caixasOrdem.value(0)), cbinativo(ckInativos), btnnovo(btnNovo)
{
}

void Tfrmcons_conta_corrente::screenShown()
{
    // Ticking "Consultar pelo Nome" on show clears the search text: the list
    // starts with every account in description order.
    TextoPesquisa.clear();
    cbordem->setChecked(true);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}
