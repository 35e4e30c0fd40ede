#include "parties/ucons_transportadora_placa.h"

#include "parties/consulta_transportadoras.h"
#include "parties/pesquisa_transportadora.h"

#include <QCheckBox>
#include <QTableView>

DeclaracaoConsulta Tfrmcons_transportadora_placa::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta das Placas da Transportadora");
    d.tabela = QStringLiteral("IT_TRANSPORTADORA_VEICULO");
    d.chave = QStringLiteral("CODIGO_INTERNO");
    d.descricao = QStringLiteral("PLACA");
    // Vehicles without a plate list first and still slide.
    d.apelido = QStringLiteral("V");
    d.colunasJuncao = {{QStringLiteral("PLACA"), QStringLiteral("COALESCE(V.PLACA, '')")}};
    const auto centro = Qt::AlignCenter;
    d.colunas = {{QStringLiteral("CODIGO_INTERNO"), QStringLiteral("Cadastro"), 85, centro},
                 {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 85},
                 {QStringLiteral("PLACA"), QStringLiteral("Placa"), 85, centro},
                 {QStringLiteral("ESTADO_PLACA"), QStringLiteral("UF Placa"), 85, centro},
                 {QStringLiteral("TARA"), QStringLiteral("Tara"), 70},
                 {QStringLiteral("CAPACIDADE_KG"), QStringLiteral("Cap. KG"), 70, {}, QStringLiteral(",0.00")},
                 {QStringLiteral("CAPACIDADE_M3"), QStringLiteral("Cap.M³"), 70, {}, QStringLiteral(",0.00")}};
    // F2 is the screen's own: it clears the box.
    d.ordens = {{QStringLiteral("PLACA"), QStringLiteral("Consultar pela Placa   ( F2 )"), 0}};
    d.condicoes = [] { return CondicaoDaTransportadora(QStringLiteral("V"), TransportadoraAtual, false); };
    d.leFiltro = false;
    d.temNovo = false;
    d.digitacaoTrocaOrdem = false;
    // Ticking the box by hand: the plate order from the next search on.
    d.caixaOrdemImediata = false;
    return d;
}

Tfrmcons_transportadora_placa::Tfrmcons_transportadora_placa(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_transportadora_placa"), declaracao(), parent)
{
    cbplaca = caixasOrdem.value(0);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          cbplaca->setChecked(false);
                          TextoPesquisa.clear();
                          listar();
                          grade->setFocus();
                      }});
    resize(620, 420);
}

void Tfrmcons_transportadora_placa::screenShown()
{
    codigoAnterior_ = CodigoSelecionado;
    setWindowTitle(QStringLiteral("Consulta das Placas da Transportadora: ") + TituloTransportadora(TransportadoraAtual));
    cbplaca->setChecked(true);
    janela().definirOrdem(0);
    TfrmConsultaBase::screenShown();
}

void Tfrmcons_transportadora_placa::accept()
{
    const int linha = janela().currentRow();
    const QString placa =
        linha >= 0 ? janela().value(linha, janela().columnIndex(QStringLiteral("PLACA"))).toString().trimmed() : QString();
    TfrmConsultaBase::accept();
    // The plate is the answer; the caller's code stays as it was.
    CodigoSelecionado = codigoAnterior_;
    TextoPesquisa = placa;
}

void Tfrmcons_transportadora_placa::reject()
{
    TextoPesquisa.clear();
    TfrmConsultaBase::reject();
}
