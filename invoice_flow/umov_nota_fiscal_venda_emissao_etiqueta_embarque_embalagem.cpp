/*
 * Prints either shipping receipts and labels or packing labels for the listed invoices, as the
 * radio buttons select. Two company parameters, read once in the constructor, fix the mode for the
 * life of the window. Text output follows one path: load the template, turn each label into a list
 * of values, then send template and values to PortaImpressora2. The graphic report exists only on
 * the shipping side and reads its data from the database. In range mode the volumes typed on the
 * grid are posted to the list first, since the labels are built from that list.
 */
#include "invoice_flow/umov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem.h"

#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "invoice_flow/etiquetas_embarque.h"
#include "platform/db/transaction.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {

const QString MensagemSemDadosEtiqueta = QStringLiteral("Não existem dados a serem exibidos. Verifique a sua seleção...");

} // namespace

Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::
    Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem(QWidget* parent)
    : TfrmSelecaoNotasExpedicao(QStringLiteral("frmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem"),
                                QStringLiteral("Emissão do Recibo de Embarque / Etiqueta de Embalagem..."),
                                QStringLiteral("Confirma a exclusão do Item da Emissão de Etiquetas ?"), parent)
{
    escolherDestino = [this] { return PerguntarDestinoRelatorio(true, false, this); };
    // Read before the grid is built, because the caption, the widths and the hidden column depend
    // on it.
    faixaVolumes_ = ParametroAtivo(parsis::Coluna::ETIQUETA_EMBALAGEM_VOLUMES);
    emiteEmbarque_ = ParametroAtivo(parsis::Coluna::EMITE_ETIQUETA_EMBARQUE);

    rgetiqueta = new QGroupBox(QStringLiteral(" Etiqueta  "), this);
    rgetiqueta->setObjectName(QStringLiteral("rgetiqueta"));
    auto* opcoes = new QHBoxLayout(rgetiqueta);
    rbembarque = new QRadioButton(QStringLiteral("Embarque"), rgetiqueta);
    rbembalagem = new QRadioButton(QStringLiteral("Embalagem"), rgetiqueta);
    opcoes->addWidget(rbembarque);
    opcoes->addWidget(rbembalagem);
    linhaOpcoes()->addWidget(rgetiqueta);
    linhaOpcoes()->addStretch();
    rbembarque->setChecked(true);

    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    // Without a range only the final volume is visible, so its caption drops the word "Final" and
    // the name column takes up the room of the hidden one (460 instead of 360).
    const QString volume = faixaVolumes_ ? QStringLiteral("Volume Final") : QStringLiteral("Volume");
    QList<ui::ColumnSpec> colunas{
        {QStringLiteral("numero"), QStringLiteral("Número"), 75, direita},
        {QStringLiteral("cliente"), QStringLiteral("Cliente"), 65, direita},
        {QStringLiteral("nome_cliente"), QStringLiteral("Nome do Cliente"), faixaVolumes_ ? 360 : 460},
        {QStringLiteral("volume_inicial"), QStringLiteral("Volume Inicial"), 95, direita, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
        {QStringLiteral("volume_final"), volume, 95, direita, QStringLiteral(",0.000"), QStringLiteral("0.000")}};
    // Number, customer and name stay read-only even when configurarGrade makes the whole model
    // editable.
    for (int c = 0; c < 3; ++c)
        colunas[c].readOnly = true;
    modelo->setColumns(colunas);
    modelo->setupView(dbgrid);
    configurarGrade();

    connect(btnImprimir, &QPushButton::clicked, this, [this] { btnImprimirClick(); });
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::configurarGrade()
{
    // Column 3 is the initial volume. Outside range mode it is hidden and none of the editing
    // set-up below is done.
    dbgrid->setColumnHidden(3, !faixaVolumes_);
    if (!faixaVolumes_)
        return;
    modelo->setEditable(true);
    dbgrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    if (auto* delegado = qobject_cast<ui::DataItemDelegate*>(dbgrid->itemDelegate())) {
        delegado->setDecimalComma(QStringLiteral("volume_inicial"));
        delegado->setDecimalComma(QStringLiteral("volume_final"));
    }
    // Only the two volume columns take the cursor.
    connect(dbgrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& atual, const QModelIndex&) {
                // Entering columns 0 to 2 moves the cursor to column 3 of the same row. That move
                // raises currentChanged again, but with column 3 the test fails, so the handler
                // does not loop.
                if (atual.isValid() && atual.column() < 3)
                    dbgrid->setCurrentIndex(modelo->index(atual.row(), 3));
            });
    // Once the typed value is in the row (not inside its change notice).
    connect(modelo, &QAbstractItemModel::dataChanged, this, [this] { aoEditarVolume(); }, Qt::QueuedConnection);
}

// A typed volume is kept at once, unless the range would be inverted.
void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::aoEditarVolume()
{
    // Posting, cancelling or showing the message can bring another change notice while this one is
    // still being handled; conferindo_ turns it away. A row that is not being edited has nothing
    // to keep.
    if (conferindo_ || !tbnotas->isEditing())
        return;
    conferindo_ = true;
    const double inicial = tbnotas->field(QStringLiteral("volume_inicial")).asDouble();
    const double final = tbnotas->field(QStringLiteral("volume_final")).asDouble();
    // Equal ends are accepted: 5 to 5 is posted, while 6 to 5 is cancelled before the message
    // shows, which drops the typed values.
    if (inicial > final) {
        tbnotas->cancel();
        MensagemAtencao(QStringLiteral("O Volume Inicial Não pode ser Maior que o Volume Final. Verifique..."));
    } else {
        tbnotas->post();
    }
    conferindo_ = false;
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::aoMostrar()
{
    btnLimparClick();
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::btnLimparClick()
{
    TfrmSelecaoNotasExpedicao::btnLimparClick();
    // The base clears only what it knows of; the label choice belongs to this class and goes back
    // to shipping here.
    rbembarque->setChecked(true);
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::btnImprimirClick()
{
    TituloTelaAtiva = windowTitle();
    // The check of a typed volume is queued, so a row can still be in edit state when the button
    // is pressed. It is settled now, or the labels would be built without the typed value.
    if (tbnotas->isEditing())
        aoEditarVolume();
    if (rbembalagem->isChecked()) {
        if (!Confirmar(QStringLiteral("Desejas Imprimir as Etiquetas de Embalagem ?")))
            return;
        if (faixaVolumes_)
            ImprimeEtiquetasVolumes();
        else
            ImprimeEtiquetasEmbalagem();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Imprimir as Etiquetas de Embarque?")))
        return;
    // With the parameter off, the shipping choice remains on the screen but ends in the no-data
    // message, whatever the list holds.
    if (emiteEmbarque_)
        ImprimeReciboEmbarque();
    else
        MensagemAtencao(MensagemSemDadosEtiqueta);
}

// Two outputs share this method. With ImpressaoDos at 2 the receipts are filled into a text
// template straight from the list in memory; otherwise the label data is read from the database
// and sent as a graphic report to the chosen destination.
void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::ImprimeReciboEmbarque()
{
    const QList<NotaExpedicao> notas = NotasListadas();
    if (notas.isEmpty()) {
        MensagemAtencao(MensagemSemDadosEtiqueta);
        return;
    }
    const int destino = escolherDestino();
    TituloTelaAtiva = windowTitle();
    // A 0 stops both outputs. The 1 to 3 test comes further down because the text output goes to
    // PortaImpressora2 whatever the non-zero answer was.
    if (destino == 0)
        return;
    if (ImpressaoDos == 2) {
        // A missing template is told before any progress shows.
        QStringList linhas;
        if (!CarregarModeloImpressao(CaminhoModeloReciboEmbarque(PastaServidor), linhas))
            return;
        AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Etiquetas de Embarque..."), true);
        QList<QStringList> documentos;
        for (const NotaExpedicao& n : notas)
            documentos << ValoresReciboEmbarque(n);
        FecharBarraProgresso();
        ImprimirDocumentosEtiqueta(linhas, documentos, PortaImpressora2);
        return;
    }
    if (destino < 1 || destino > 3)
        return;
    // Read in a closed block, so that no transaction stays open while the report is built and
    // shown.
    QList<EtiquetaEmbarque> etiquetas;
    {
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.start();
        etiquetas = LerEtiquetasEmbarque(tr, EmpresaAtual, notas, HojeEstacao());
        tr.commit();
    }
    if (etiquetas.isEmpty()) {
        MensagemAtencao(MensagemSemDadosEtiqueta);
        return;
    }
    RelatorioEtiquetasEmbarque r(etiquetas, EmpresaEtiquetaAtual());
    r.relatorio().setPaperCode(TipoPapel);
    SaidaRelatorio(r.relatorio(), destino, this);
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::ImprimeEtiquetasEmbalagem()
{
    QStringList linhas;
    if (!CarregarModeloImpressao(CaminhoModeloEtiquetaEmbalagem(PastaServidor), linhas))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Etiquetas de Embalagem..."), true);
    QList<QStringList> documentos;
    // Each invoice is repeated as often as QuantidadeEtiquetas says for its volume: a result of 3
    // adds three documents built from the same invoice, and 0 adds none.
    for (const NotaExpedicao& n : NotasListadas())
        for (int i = QuantidadeEtiquetas(n.volume); i > 0; --i)
            documentos << ValoresEtiquetaEmbalagem(n);
    FecharBarraProgresso();
    ImprimirDocumentosEtiqueta(linhas, documentos, PortaImpressora2);
}

void Tfrmmov_nota_fiscal_venda_emissao_etiqueta_embarque_embalagem::ImprimeEtiquetasVolumes()
{
    const QString modelo = CaminhoModeloEtiquetaEmbalagem(PastaServidor);
    QStringList linhas;
    // Tested before loading, so that the message can give the full path that was looked for.
    if (!QFileInfo::exists(modelo)) {
        MensagemAtencao(QStringLiteral("O sistema não conseguiu localizar o arquivo de impressão do documento\n"
                                       "Arquivo.: ")
                        + modelo);
        return;
    }
    if (!CarregarModeloImpressao(modelo, linhas))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Etiquetas..."), true);
    // Taken once outside the loops, since the working company is the same for every label.
    const QString instituicao = ParsisEmpresaAtual().texto(parsis::Coluna::INSTITUICAO);
    QList<QStringList> documentos;
    // Here each label carries its own number: the invoice gets one document per number returned
    // for its range, and an empty result leaves it without labels.
    for (const NotaExpedicao& n : NotasListadas())
        for (int volume : NumerosVolumesEtiqueta(n.volumeInicial, n.volumeFinal))
            documentos << ValoresEtiquetaVolume(n, volume, instituicao);
    FecharBarraProgresso();
    ImprimirDocumentosEtiqueta(linhas, documentos, PortaImpressora2);
}
