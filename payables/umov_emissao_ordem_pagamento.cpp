/*
 * Gathers purchase invoices and expenses in a grid and prints payment orders for them. linhas_
 * holds the chosen documents and the grid is only a picture of it: searching, deleting and
 * clearing change the list first, then mostrar() redraws the rows with one empty row at the end.
 * Printing leaves this screen in the global OrdensPagamentoEmImpressao while the print hub runs,
 * and the function installed by RegistrarImpressaoOrdemPagamento() uses that pointer to call
 * imprimirOrdens() on it.
 */
#include "payables/umov_emissao_ordem_pagamento.h"
#include "platform/ui/screen.h"

#include "frames/dialogos.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

Tfrmmov_emissao_ordem_pagamento::Tfrmmov_emissao_ordem_pagamento(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_ordem_pagamento"), parent)
{
    setWindowTitle(QStringLiteral("Emissão das Ordens de Pagamento..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* caixas = new QHBoxLayout;
    cbnota_fiscal = new QCheckBox(QStringLiteral("Selecionar uma Nota Fiscal de Compra (F2)"), this);
    cbnota_fiscal->setObjectName(QStringLiteral("cbnota_fiscal"));
    cbdespesa = new QCheckBox(QStringLiteral("Selecionar uma Despesa (F3)"), this);
    cbdespesa->setObjectName(QStringLiteral("cbdespesa"));
    for (QCheckBox* c : {cbnota_fiscal, cbdespesa}) {
        // A box never takes the keyboard focus, so ticking it does not pull the cursor out of the
        // grid.
        c->setFocusPolicy(Qt::NoFocus);
        caixas->addWidget(c);
        // The two boxes exclude each other; one is always ticked.
        connect(c, &QCheckBox::clicked, this, [this, c] {
            // Clicking the box that is already ticked would untick it, so it is ticked again here.
            // setChecked() does not emit clicked, so neither call re-enters this handler.
            c->setChecked(true);
            (c == cbnota_fiscal ? cbdespesa : cbnota_fiscal)->setChecked(false);
            DBGrid1->setFocus();
        });
    }
    // DBGrid1 does not exist yet at this point; this is fine because setChecked() does not emit
    // clicked, whose handler uses the grid.
    cbnota_fiscal->setChecked(true);
    caixas->addStretch();
    raiz->addLayout(caixas);
    DBGrid1 = new QTableWidget(0, 6, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Doc."), QStringLiteral("Número"), QStringLiteral("Emissão"),
                                        QStringLiteral("Valor"), QStringLiteral("Fornec."),
                                        QStringLiteral("Razão Social \\ Nome do Fornecedor")});
    for (const auto& [c, w] : {std::pair{int(Doc), 50}, {int(Numero), 80}, {int(Emissao), 85}, {int(Valor), 100},
                               {int(Fornecedor), 60}, {int(NomeFornecedor), 220}})
        DBGrid1->setColumnWidth(c, w);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->setMinimumSize(640, 300);
    DBGrid1->installEventFilter(this);
    raiz->addWidget(DBGrid1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const auto botao = [this, botoes](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnimprimir = botao(QStringLiteral("&Imprimir"), "btnimprimir");
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar");
    btnsair = botao(QStringLiteral("&Sair"), "btnsair");
    raiz->addLayout(botoes);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int coluna) {
        if (coluna == Doc)
            pesquisarDocumento();
    });
    // Entering the name column: on to "Doc." of the next row.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna) {
        // mostrar() raises ajustando_ while it rebuilds the grid, otherwise this handler could
        // move the cursor or add rows halfway through. The row is -1 when the grid has no current
        // cell.
        if (ajustando_ || coluna != NomeFornecedor || linha < 0)
            return;
        ajustando_ = true;
        // The extra row exists in the grid only, not in linhas_. With 2 documents there are 3
        // rows; passing through the name column of the last one adds a fourth, and the next
        // mostrar() goes back to 3.
        if (linha + 1 >= DBGrid1->rowCount())
            DBGrid1->setRowCount(DBGrid1->rowCount() + 1);
        DBGrid1->setCurrentCell(linha + 1, Doc);
        ajustando_ = false;
    });
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] { cbnota_fiscal->click(); }});
    keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] { cbdespesa->click(); }});
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] {
                          if (DBGrid1->currentColumn() == Doc)
                              pesquisarDocumento();
                      },
                      false, DBGrid1});
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] { btnlimparClick(); }});
    keys().addAction({Qt::Key_F10, Qt::NoModifier, [this] { btnimprimirClick(); }});
    // Qt reports the numeric keypad's Enter with KeypadModifier, so both keys are bound with and
    // without it.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        for (Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)})
            keys().addAction({tecla, m, [this] { avancar(); }, false, DBGrid1});
    // Replaceable, so the destination can come from elsewhere than the dialog; imprimirOrdens()
    // treats an empty function as no choice.
    escolherDestino = [] { return EscolherDestinoImpressao(); };
}

Tfrmmov_emissao_ordem_pagamento::~Tfrmmov_emissao_ordem_pagamento()
{
    // Cleared only when it points here, so closing one screen does not drop another that is
    // printing.
    if (OrdensPagamentoEmImpressao == this)
        OrdensPagamentoEmImpressao = nullptr;
    activateWindow();
    DBGrid1->setFocus();
}

void Tfrmmov_emissao_ordem_pagamento::screenShown()
{
    btnlimparClick();
}

void Tfrmmov_emissao_ordem_pagamento::mostrar()
{
    ajustando_ = true;
    // Read before the rows are rebuilt, as shrinking the grid can change the current cell. With no
    // current cell Qt gives -1, which becomes 0.
    const int linhaAtual = std::max(0, DBGrid1->currentRow());
    const int colunaAtual = std::max(0, DBGrid1->currentColumn());
    DBGrid1->clearContents();
    // The documents and one empty row after them.
    DBGrid1->setRowCount(linhas_.size() + 1);
    for (int i = 0; i < linhas_.size(); ++i) {
        const LinhaOrdemPagamento& l = linhas_[i];
        // The texts stand in the order of the grid's headers. An invalid date and a supplier code
        // of 0 show as blank, and the name is cut to 20 characters; linhas_ keeps the full values.
        const QString textos[] = {l.documento,
                                  QString::number(l.numero),
                                  l.emissao.isValid() ? l.emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                                  os::formatNumber(l.valor, 2),
                                  l.fornecedor ? QString::number(l.fornecedor) : QString(),
                                  l.nomeFornecedor.left(20)};
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            if (c == Valor || c == Numero || c == Fornecedor)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
    }
    // The row is limited to the empty one at the end and the column to Fornecedor, since the name
    // column is only a step to the next row. With 3 documents, a cursor that was on row 5 lands on
    // row 3.
    DBGrid1->setCurrentCell(std::min(linhaAtual, int(linhas_.size())), std::min(colunaAtual, int(Fornecedor)));
    ajustando_ = false;
}

void Tfrmmov_emissao_ordem_pagamento::btnlimparClick()
{
    linhas_.clear();
    mostrar();
    // mostrar() keeps the old column, so the cursor is sent back to the start explicitly.
    DBGrid1->setCurrentCell(0, Doc);
    DBGrid1->setFocus();
}

void Tfrmmov_emissao_ordem_pagamento::pesquisarDocumento()
{
    // The ticked box decides both which search form opens and which kind of document is read
    // afterwards.
    const bool notaFiscal = cbnota_fiscal->isChecked();
    const QString classe = notaFiscal ? QStringLiteral("Tfrmcons_nota_fiscal_compra") : QStringLiteral("Tfrmcons_despesa");
    if (!FormularioRegistrado(classe)) {
        MensagemAtencao(QStringLiteral("A Consulta %1 não está disponível nesta versão. Verifique...")
                            .arg(notaFiscal ? QStringLiteral("das Notas Fiscais de Entrada")
                                            : QStringLiteral("das Despesas")));
        return;
    }
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    RespostaPesquisa r;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    // A search left without a choice, or with code 0, keeps the current row as it was.
    if (!r.escolheu() || r.codigo == 0)
        return;
    std::optional<LinhaOrdemPagamento> documento;
    {
        // The transaction covers only this read and ends before the grid is touched. linhas_
        // changes after the commit, so a failed read leaves the list as it was.
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        documento = LerDocumentoOrdemPagamento(tr, notaFiscal, r.codigo);
        tr.commit();
    }
    const int linha = std::max(0, DBGrid1->currentRow());
    if (documento) {
        // With 2 documents, choosing on row 0 replaces the first one, while choosing on row 2 or
        // any later row appends at index 2, so the list has no gaps.
        if (linha < linhas_.size())
            linhas_[linha] = *documento;
        else
            linhas_.append(*documento);
    } else if (linha < linhas_.size()) {
        // Not found: the row is emptied.
        linhas_.removeAt(linha);
    }
    mostrar();
    DBGrid1->setCurrentCell(linha, Doc);
    activateWindow();
    DBGrid1->setFocus();
}

void Tfrmmov_emissao_ordem_pagamento::excluirLinha()
{
    const int linha = DBGrid1->currentRow();
    // The empty row at the end has no entry in linhas_, so Delete there does nothing and asks
    // nothing.
    if (linha < 0 || linha >= linhas_.size())
        return;
    if (Confirmar(QStringLiteral("Desejas Realmente Excluir o Lançamento da Emissão das Ordens de Pagamento?")))
        linhas_.removeAt(linha);
    mostrar();
    DBGrid1->setFocus();
}

void Tfrmmov_emissao_ordem_pagamento::avancar()
{
    const int linha = DBGrid1->currentRow();
    const int coluna = DBGrid1->currentColumn();
    // "Número" of the empty row at the end: on to printing.
    if (linha >= linhas_.size() && coluna >= Numero) {
        btnimprimir->setFocus();
        return;
    }
    // Stepping from Fornecedor enters the name column, whose currentCellChanged handler moves on
    // to "Doc." of the next row. Enter on Fornecedor of row 0 therefore ends on "Doc." of row 1.
    DBGrid1->setCurrentCell(linha, coluna + 1);
}

void Tfrmmov_emissao_ordem_pagamento::btnimprimirClick()
{
    if (linhas_.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Lançamentos Selecionados. Verifique..."));
        btnlimparClick();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Imprimir as Ordens de Pagamento?")))
        return;
    DBGrid1->setCurrentCell(0, Doc);
    // Must be set before the hub runs: the registered print function finds the screen through this
    // pointer and returns false while it is null.
    OrdensPagamentoEmImpressao = this;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmimprimir_dos_cliente hub;
        hub.btnordem_pagamentoClick();
    }
    OrdensPagamentoEmImpressao = nullptr;
    activateWindow();
    DBGrid1->setFocus();
}

bool Tfrmmov_emissao_ordem_pagamento::imprimirOrdens()
{
    // Only destinations 1 to 3 print; anything else, including the 0 used when there is no
    // chooser, ends here with false before a report is built.
    const int destino = escolherDestino ? escolherDestino() : 0;
    if (destino < 1 || destino > 3)
        return false;
    AbrirParametrosEmpresa();
    RelatorioOrdensPagamento ordens(linhas_);
    CarimbarCodigoTelaRelatorio(ordens.relatorio().layout(), this);
    // The hook sees the finished report, already stamped with the screen code, just before it is
    // sent out.
    if (aoImprimir)
        aoImprimir(ordens);
    const bool saiu = SaidaRelatorio(ordens.relatorio(), destino, this);
    // Previews are closed while ordens still exists; it is a local and is destroyed on return.
    report::closeAllPreviews();
    return saiu;
}

bool Tfrmmov_emissao_ordem_pagamento::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == DBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        // Plain Delete removes the row and is swallowed, so the grid does not handle it as well;
        // Ctrl+Delete passes on to the base class.
        if (k->key() == Qt::Key_Delete && !(k->modifiers() & Qt::ControlModifier)) {
            excluirLinha();
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

void RegistrarImpressaoOrdemPagamento()
{
    // The pointer is looked up at each call, not at registration, so this can run before any such
    // screen exists.
    ImprimirOrdemPagamento = [] {
        return OrdensPagamentoEmImpressao ? OrdensPagamentoEmImpressao->imprimirOrdens() : false;
    };
}
