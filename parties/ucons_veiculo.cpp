#include "parties/ucons_veiculo.h"

#include "frames/protocolo_pesquisa.h"

#include <QCheckBox>

DeclaracaoConsulta Tfrmcons_veiculo::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta de Veículos...");
    d.tabela = QStringLiteral("VEICULO");
    d.apelido = QStringLiteral("V");
    d.colunasJuncao = {{QStringLiteral("PLACA"), QStringLiteral("COALESCE(V.PLACA, '')")}};
    const auto centro = Qt::AlignCenter;
    d.colunas = {{QStringLiteral("CADASTRO"), QStringLiteral("Cadastro"), 52, centro},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição Veículo"), 305},
                 {QStringLiteral("PLACA"), QStringLiteral("Placa"), 80},
                 {QStringLiteral("ANO_FABRICACAO"), QStringLiteral("Ano Fab."), 50, centro},
                 {QStringLiteral("ANO_MODELO"), QStringLiteral("Ano Mod."), 50, centro},
                 {QStringLiteral("COR"), QStringLiteral("Cor"), 150}};
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pela Descrição ( F2 )"), Qt::Key_F2},
                {QStringLiteral("PLACA"), QStringLiteral("Consultar pela Placa  ( F3 )"), Qt::Key_F3}};
    d.temInativo = true;
    d.caixaInativos = QStringLiteral("Listar os Inativos ( F6 )");
    d.teclaInativos = Qt::Key_F6;
    d.temNovo = false;
    // Outside the description order a digit searches codes and anything else plates.
    d.ordemAoDigitar = [](int ordem, QChar tecla) { return ordem == 0 ? 0 : (tecla.isDigit() ? -1 : 1); };
    return d;
}

Tfrmcons_veiculo::Tfrmcons_veiculo(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_veiculo"), declaracao(), parent)
{
    cbdescricao = caixasOrdem.value(0);
    cbplaca = caixasOrdem.value(1);
    cbinativo = ckInativos;
    resize(760, 460);
}

void Tfrmcons_veiculo::screenShown()
{
    TextoPesquisa.clear();
    cbdescricao->setChecked(true);
    cbplaca->setChecked(false);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}
