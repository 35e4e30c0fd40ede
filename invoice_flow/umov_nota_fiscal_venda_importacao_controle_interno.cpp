/*
 * Lets the user mark items of internal control documents and hand them back. The list object holds
 * the rows and their marks, and the grid is only a picture of it: a click changes the list, then
 * the grid is redrawn. The base class builds the filter groups and the button bar and reaches the
 * same list through listaPicker_. The window closes itself only after an import that succeeded.
 */
#include "invoice_flow/umov_nota_fiscal_venda_importacao_controle_interno.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "invoice_flow/importacao_pedido_venda.h"
#include "invoice_flow/picker_importacao.h"
#include "platform/db/query.h"
#include "services/globais.h"
#include "services/importacao_documentos.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Tied by position to kColunasPickerControle, the captions and the widths: a column added or moved
// here must be added or moved in all of them. kPcColunas is the count, not a column.
enum ColunaPickerControle { kPcNumero, kPcProduto, kPcDescricao, kPcUnidade, kPcQuantidade, kPcValor, kPcTotal,
                            kPcMarca, kPcColunas };
const ColunaPicker kColunasPickerControle[] = {{"NUMERO"},         {"PRODUTO"},    {"DESCRICAO_PRODUTO"},
                                               {"UNIDADE_PRODUTO"}, {"QUANTIDADE", 3}, {"VALOR", 2},
                                               {"TOTAL", 2},       {}};
} // namespace

Tfrmmov_nota_fiscal_venda_importacao_controle_interno::Tfrmmov_nota_fiscal_venda_importacao_controle_interno(
    QWidget* parent)
    : TfrmPickerDocumento(QStringLiteral("frmmov_nota_fiscal_venda_importacao_controle_interno"),
                          QStringLiteral("Importação dos Controles Internos"), parent)
{
    // lista_ owns the list and listaPicker_ only borrows it, so the list must not be replaced
    // without pointing the base at the new one.
    lista_ = std::make_unique<ListaImportacaoControleInterno>(dm->Interbase, EmpresaAtual);
    listaPicker_ = lista_.get();

    auto* raiz = new QVBoxLayout(this);
    montarGrupos(raiz, QStringLiteral(" Opção de Importação "),
                 QStringLiteral(" Importação do Controle Interno por Número"), QStringLiteral("Nº Controle"),
                 "edtnumero_controle", QStringLiteral(" Importação dos Controles Internos por Período "));
    edtnumero_controle = grupoNumero_.numero;

    const int larguras[kPcColunas] = {65, 60, 300, 35, 90, 90, 90, 25};
    dbitens = CriarGradePicker(this,
                               {QStringLiteral("Número"), QStringLiteral("Produto"), QStringLiteral("Descrição do Produto"),
                                QStringLiteral("UN"), QStringLiteral("Quantidade"), QStringLiteral("Valor"),
                                QStringLiteral("Total"), QStringLiteral(" ")},
                               larguras, QAbstractItemView::NoEditTriggers);
    dbitens->setSelectionBehavior(QAbstractItemView::SelectRows);
    raiz->addWidget(dbitens, 1);

    montarBarra(raiz, {QStringLiteral("CONTROLE_INTERNO"), QStringLiteral("IDXEMISSAO_CONTROLE_INTERNO"),
                       QStringLiteral("Tfrmcons_controle_interno"), QStringLiteral("Tfrmmov_controle_interno")});

    // A click on whichever cell acts on its whole row. The row is selected again last, because the
    // redraw in between may disturb the selection.
    connect(dbitens, &QTableWidget::cellClicked, this, [this](int linha, int) {
        lista_->AlternarMarca(linha);
        mostrarLista();
        dbitens->selectRow(linha);
    });
    resize(783, 491);
}

Tfrmmov_nota_fiscal_venda_importacao_controle_interno::~Tfrmmov_nota_fiscal_venda_importacao_controle_interno() = default;

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::screenShown() { btnLimparClick(); }

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::btnLimparClick()
{
    LimparCamposPicker(grupoNumero_, grupoPeriodo_, ckmarcar);
    // Emptied before the redraw, or the grid would show the old rows again.
    lista_->Limpar();
    mostrarLista();
    // No way of filtering is chosen until the user picks one.
    cbopcao->setCurrentIndex(-1);
    gbnumero->hide();
    gbperiodo->hide();
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::mostrarLista()
{
    MostrarListaPicker(dbitens, *lista_->lista, kColunasPickerControle);
}

void Tfrmmov_nota_fiscal_venda_importacao_controle_interno::btnImportarClick()
{
    // A false result means nothing was handed over: the window stays open with its rows, so the
    // user can mark some and try again.
    if (!lista_->Importar()) {
        MensagemAtencao(kMsgNenhumProdutoSelecionado);
        dbitens->setFocus();
        return;
    }
    close();
}
