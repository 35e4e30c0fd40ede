/*
 * Lists the current company's bills in portfolio, lets the user mark them and prints the marked
 * ones. The working copy is lista_: the grid is drawn from it, a double-click flips a mark in it,
 * and typing in the invoice column writes back to it, while carregando_ tells the program's own
 * cell writes from typing. Showing the window loads the list through btnlimparClick. Printing
 * sends the marked entries one by one through the print form, changes their status in the database
 * only when the whole batch went through and closed without error, and then loads the list again.
 */
#include "receivables/umov_emissao_duplicata.h"
#include "platform/ui/screen.h"

#include "receivables/campos_receber.h"
#include "receivables/regras_receber.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "platform/db/transaction.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The progress window closes as soon as the work is done.
void fecharProgressoDuplicata()
{
    // The pointer is tested because the progress window may not exist when this is called.
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
}

// The order here is the grid's column order: the header captions, the widths and the texts array
// in mostrarLinha are all matched to it by position. DColunas comes last so that it equals the
// number of columns, 9; a new column has to be added in all four places.
enum ColunaDuplicata { DNumero, DParcela, DNota, DEmissao, DVencto, DDias, DValor, DCliente, DNome, DColunas };

const QString FormatoDataDuplicata = QStringLiteral("dd/MM/yyyy");

} // namespace

Tfrmmov_emissao_duplicata::Tfrmmov_emissao_duplicata(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_duplicata"), parent)
{
    setObjectName(QStringLiteral("frmmov_emissao_duplicata"));
    setWindowTitle(QStringLiteral("Emissão das Duplicatas..."));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();

    auto* layout = new QVBoxLayout(this);
    dbreceber = GradeLeituraReceber(this, this, QStringLiteral("dbreceber"),
                                    {QStringLiteral("Número"), QStringLiteral("Parc."), QStringLiteral("Nº Nota"),
                                     QStringLiteral("Emissão"), QStringLiteral("Vencto"), QStringLiteral("Dias"),
                                     QStringLiteral("Valor"), QStringLiteral("Cliente"),
                                     QStringLiteral("Nome do Cliente")},
                                    {70, 45, 110, 85, 85, 45, 95, 60, 330});
    // Only "Nº Nota" takes typing; its cells open as the cursor reaches them.
    dbreceber->setSelectionMode(QAbstractItemView::SingleSelection);
    dbreceber->setEditTriggers(QAbstractItemView::AllEditTriggers);
    layout->addWidget(dbreceber, 1);
    connect(dbreceber, &QTableWidget::cellDoubleClicked, this, [this] { dbreceberDblClick(); });
    // The invoice number typed is kept for the print only; it is never stored.
    connect(dbreceber, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Cell writes made while loading or redrawing are ignored, and so is a row with no entry
        // in lista_; without the guard, drawing a row would be taken as typing.
        if (carregando_ || item->column() != DNota || item->row() >= lista_.size())
            return;
        // The cut applies to the list, not to the cell: 18 typed characters stay visible until the
        // row is redrawn, but 15 are kept and printed.
        lista_[item->row()].numeroNota = item->text().left(15);
    });

    auto* rodape = new QHBoxLayout();
    rodape->addWidget(new QLabel(QStringLiteral("Total em Carteira ==>"), this));
    edttotal = new QLineEdit(this);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setReadOnly(true);
    edttotal->setFocusPolicy(Qt::NoFocus);
    edttotal->setAlignment(Qt::AlignRight);
    edttotal->setMaximumWidth(130);
    rodape->addWidget(edttotal);
    rodape->addWidget(new QLabel(QStringLiteral("Dois Cliques no registro para seleciona o mesmo..."), this));
    rodape->addStretch(1);
    cbnumero = new QCheckBox(QStringLiteral("Consultar pelo Número ( F4 )"), this);
    cbnumero->setObjectName(QStringLiteral("cbnumero"));
    rodape->addWidget(cbnumero);
    // Only ticking starts the search. Taking the tick off does nothing, which lets cbnumeroClick
    // reset the box when it ends.
    connect(cbnumero, &QCheckBox::toggled, this, [this](bool marcado) {
        if (marcado)
            cbnumeroClick();
    });
    layout->addLayout(rodape);

    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir")},
                                      {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                      {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    // The buttons are taken by position, in the order of the captions above, so a change of order
    // there must be repeated here.
    btnimprimir = lista[0];
    btnlimpar = lista[1];
    btnSair = lista[2];
    layout->addLayout(botoes);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    // F4 toggles the box instead of calling the search, so key and mouse go through the same
    // toggled handler.
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { cbnumero->toggle(); }});
    // In the grid Enter goes on to the next column of the row, and
    // Ctrl+Delete, which deletes a row elsewhere, does nothing.
    for (const int enter : {Qt::Key_Return, Qt::Key_Enter})
        keys().addAction({enter, Qt::NoModifier,
                          [this] {
                              // Stops at the last column: from DNome (8), 8 + 1 is not below
                              // DColunas (9), so the cursor stays and does not wrap to the next
                              // row.
                              const int coluna = dbreceber->currentColumn();
                              if (dbreceber->currentRow() >= 0 && coluna + 1 < DColunas)
                                  dbreceber->setCurrentCell(dbreceber->currentRow(), coluna + 1);
                          },
                          false, dbreceber});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbreceber});
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] {
                          // Taking the focus out of the grid ends a cell edit still open before
                          // the reload replaces the rows.
                          btnlimpar->setFocus();
                          btnlimparClick();
                      }});
    resize(1000, 600);
}

void Tfrmmov_emissao_duplicata::screenShown()
{
    btnlimparClick();
}

// Replaces lista_ with a fresh read, so marks and typed invoice numbers, which live only in that
// list, are gone afterwards. The transaction is closed before the grid is filled, and carregando_
// stays on for the whole fill.
void Tfrmmov_emissao_duplicata::btnlimparClick()
{
    TituloTelaAtiva = windowTitle();
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."), true);
    carregando_ = true;
    {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        lista_ = ListarDuplicatasCarteira(tr, EmpresaAtual);
        tr.commit();
    }
    // Going through zero rows drops the old items and the current cell, so nothing of the previous
    // list remains when the new one is shorter.
    dbreceber->setRowCount(0);
    dbreceber->setRowCount(lista_.size());
    double total = 0;
    for (int i = 0; i < lista_.size(); ++i) {
        mostrarLinha(i);
        total += lista_[i].valor;
    }
    // The sum is rounded once, after the last title, rather than at each addition. It covers the
    // whole list, marked or not.
    edttotal->setText(FormatarValorReceber(os::roundMoney(total)));
    carregando_ = false;
    fecharProgressoDuplicata();
    dbreceber->setFocus();
    if (!lista_.isEmpty())
        focarNota(0);
}

// Redraws one row from its lista_ entry with new items; the grid takes ownership of them and
// deletes the ones they replace. Used for the full load and for a single row whose mark changed.
void Tfrmmov_emissao_duplicata::mostrarLinha(int linha)
{
    const DuplicataCarteira& d = lista_[linha];
    const QString textos[DColunas] = {QString::number(d.numero),
                                      QString::number(d.parcela),
                                      d.numeroNota,
                                      d.emissao.toString(FormatoDataDuplicata),
                                      d.vencimento.toString(FormatoDataDuplicata),
                                      QString::number(d.dias),
                                      FormatarValorReceber(d.valor),
                                      QString::number(d.cliente),
                                      d.nome};
    // The earlier value is put back at the end instead of false: during a load the flag is already
    // on, and clearing it after the first row would leave the remaining rows unguarded.
    const bool guardado = carregando_;
    carregando_ = true;
    for (int c = 0; c < DColunas; ++c) {
        auto* item = new QTableWidgetItem(textos[c]);
        if (c != DNota)
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (c == DNumero || c == DParcela || c == DDias || c == DValor || c == DCliente)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Marked rows in red.
        item->setForeground(d.marcada ? QBrush(Qt::red) : QBrush(Qt::black));
        dbreceber->setItem(linha, c, item);
    }
    carregando_ = guardado;
}

// A row outside the grid is ignored, so callers need not check the range.
void Tfrmmov_emissao_duplicata::focarNota(int linha)
{
    if (linha >= 0 && linha < dbreceber->rowCount())
        dbreceber->setCurrentCell(linha, DNota);
}

void Tfrmmov_emissao_duplicata::dbreceberDblClick()
{
    // With no current row, currentRow() gives -1 and nothing is marked. An entry whose number is
    // zero or negative can't be marked either.
    const int linha = dbreceber->currentRow();
    if (linha < 0 || linha >= lista_.size() || lista_[linha].numero <= 0)
        return;
    // The mark is kept in memory only; nothing reaches the database until the bills are printed.
    lista_[linha].marcada = !lista_[linha].marcada;
    mostrarLinha(linha);
}

void Tfrmmov_emissao_duplicata::cbnumeroClick()
{
    RotuloPesquisa = QStringLiteral("Digite o Número do Romaneio");
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    if (MostrarConsulta()) {
        // The leading zero makes an empty answer read as 0, and it does not alter a number: "123"
        // becomes "0123", which is still 123. Text that is not a number also gives 0.
        const int numero = (QStringLiteral("0") + TextoPesquisa.trimmed()).toInt();
        int achada = -1;
        // The loop ends at the first match, so when several rows carry the same number the cursor
        // goes to the topmost one.
        for (int i = 0; i < lista_.size() && achada < 0; ++i)
            if (lista_[i].numero == numero)
                achada = i;
        if (achada >= 0)
            focarNota(achada);
        else
            MensagemAtencao(QStringLiteral("Número do Romaneio não Encontrado. Verifique..."));
    }
    // The box is unticked whether the search succeeded, failed or was cancelled; otherwise the
    // next F4 would only untick it and no search would open.
    const QSignalBlocker bloqueio(cbnumero);
    cbnumero->setChecked(false);
    dbreceber->setFocus();
}

void Tfrmmov_emissao_duplicata::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    // An invoice number still being typed counts: moving the current cell
    // away and back hands the open editor's text to the list.
    const QModelIndex atual = dbreceber->currentIndex();
    dbreceber->setCurrentIndex(QModelIndex());
    dbreceber->setCurrentIndex(atual);
    // The marked entries are copied only now, after the open editor's text has reached lista_. The
    // same copies serve the printing and the status change, so both work on the same titles.
    QList<DuplicataCarteira> marcadas;
    for (const DuplicataCarteira& d : lista_)
        if (d.marcada)
            marcadas.append(d);
    // Nothing marked prints nothing: an empty output would only waste a form.
    if (marcadas.isEmpty()) {
        MensagemAtencao(QStringLiteral("Não Existem Duplicatas a serem Impressos. Verifique..."));
        dbreceber->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Imprimir as Duplicatas ?")))
        return;
    AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Duplicatas..."), true);
    bool impressas = false;
    {
        Tfrmimprimir_dos_cliente hub(this);
        // If the output can't be opened, the method leaves without a reload, and the marks and
        // typed numbers stay for another try.
        if (!hub.AbrirDuplicatas()) {
            fecharProgressoDuplicata();
            return;
        }
        impressas = true;
        for (const DuplicataCarteira& d : marcadas) {
            if (!hub.ImprimirDuplicata(d.emissao.toString(FormatoDataDuplicata),
                                       d.vencimento.toString(FormatoDataDuplicata), QString::number(d.numero),
                                       QString::number(d.parcela), d.numeroNota, QString::number(d.cliente), d.nome,
                                       EnderecoDuplicata(d), d.bairro, d.cep, d.cidade, d.estado, d.cnpjCpf, d.ieRg,
                                       d.valor)) {
                // One failed bill stops the batch and keeps every title's status unchanged.
                // FecharDuplicatas still runs after the break, because it stands to the left of
                // the && below.
                impressas = false;
                break;
            }
        }
        // A closing error leaves the bills unprinted as well.
        impressas = hub.FecharDuplicatas() && impressas;
    }
    // The titles move only once every bill is on its way.
    if (impressas) {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        // All the marked titles go in one call and one transaction, with the target status read
        // from the company's parameters.
        GravarSituacaoDuplicatas(tr, EmpresaAtual, marcadas,
                                 ParsisEmpresaAtual().valor(parsis::Coluna::SITUACAO_TITULO_DUPLICATA));
        tr.commit();
    }
    fecharProgressoDuplicata();
    // Runs after a failed print too, so the list is read afresh in both cases.
    btnlimparClick();
}

bool Tfrmmov_emissao_duplicata::eventFilter(QObject* objeto, QEvent* evento)
{
    // When the grid gains focus the cursor returns to the invoice column of its current row. The
    // event itself is still passed on to the base class.
    if (objeto == dbreceber && evento->type() == QEvent::FocusIn && dbreceber->currentRow() >= 0 &&
        dbreceber->currentColumn() != DNota)
        focarNota(dbreceber->currentRow());
    return ui::Screen::eventFilter(objeto, evento);
}
