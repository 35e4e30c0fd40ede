#include "parties/ucons_rota.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_rota::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta da Rota...");
    d.tabela = QStringLiteral("ROTA");
    d.porEmpresa = false;
    d.leFiltro = false;
    d.asteriscoPesquisa = false;
    d.ordenaPeloTitulo = true;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 55, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição da Rota"), 370}};
    OrdemConsulta descricao{QStringLiteral("DESCRICAO"), QStringLiteral("Ordenar pela Descrição  ( F2 ) "),
                            Qt::Key_F2, QStringLiteral("n")};
    descricao.teclaAlterna = true;
    d.ordens = {descricao};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F7 )");
    d.teclaInativos = Qt::Key_F7;
    return d;
}

Tfrmcons_rota::Tfrmcons_rota(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_rota"), declaracao(), parent)
{
}

void Tfrmcons_rota::screenShown()
{
    caixasOrdem[0]->setChecked(true);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
    TextoPesquisa.clear();
}
