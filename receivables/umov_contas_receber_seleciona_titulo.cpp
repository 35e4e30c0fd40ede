/*
 * Lists a customer's open titles with interest worked out to today and lets the user mark the ones
 * to renegotiate. Showing the screen loads the titles, one interest rate for them all, the row
 * figures and the totals. Marking writes to the database at once and is mirrored in titulos_,
 * while marcadosAqui_ remembers the marks made here. Confirming copies the keys and summed balance
 * of the marked titles into escolhidos_ and saldoEscolhidos_ before closing, because closing takes
 * this screen's own marks off again.
 */
#include "receivables/umov_contas_receber_seleciona_titulo.h"
#include "platform/ui/screen.h"

#include "receivables/campos_receber.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the captions and widths given to GradeLeituraReceber. The first six values
// also equal the literal columns 0 to 5 in CelulasTituloRenegociacao, so a column inserted among
// them must be changed in all these places.
enum ColunaSelecao { SDoc, SNumero, SParc, SEmissao, SVencimento, SValor, SDataPgto, SValorPago, SJurosPago, SDesconto,
                     SAtraso, SJurosAtual, SSaldo };

} // namespace

// Puts new items in the given cells of a row that must already exist. setItem deletes the item it
// replaces along with its colours, so any colouring has to come after this call. Columns from 5
// (Valor) on are aligned right.
void PreencherTituloRenegociacao(QTableWidget* grade, int linha, const QList<QPair<int, QString>>& celulas)
{
    for (const auto& [coluna, texto] : celulas) {
        auto* item = new QTableWidgetItem(texto);
        if (coluna >= 5)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grade->setItem(linha, coluna, item);
    }
}

// Gives only the columns that describe the title itself, 0 to 5; carregar adds the payment and
// interest columns. A missing date comes out as empty text, since toString on an invalid QDate
// returns an empty string.
QList<QPair<int, QString>> CelulasTituloRenegociacao(const TituloListaRenegociacao& t)
{
    const QString data = QStringLiteral("dd/MM/yyyy");
    return {{0, t.titulo.documento},
            {1, QString::number(t.titulo.numero)},
            {2, QString::number(t.titulo.seq)},
            {3, t.titulo.emissao.toString(data)},
            {4, t.titulo.vencimento.toString(data)},
            {5, FormatarValorReceber(t.titulo.valor)}};
}

// Only builds the controls and keeps the customer's code; the database is not read until
// screenShown.
Tfrmmov_contas_receber_seleciona_titulo::Tfrmmov_contas_receber_seleciona_titulo(int cliente, QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_contas_receber_seleciona_titulo"), parent), cliente_(cliente)
{
    setObjectName(QStringLiteral("frmmov_contas_receber_seleciona_titulo"));
    setWindowTitle(QStringLiteral("Renegociação dos Títulos do Cliente"));
    // Part of the screen that opened it: no access check of its own.
    setChecksAccess(false);
    auto* layout = new QVBoxLayout(this);
    dbreceber = GradeLeituraReceber(this, this, QStringLiteral("dbreceber"),
                                    {QStringLiteral("Doc."), QStringLiteral("Número"), QStringLiteral("Parc."),
                                     QStringLiteral("Emissão"), QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                                     QStringLiteral("Data Pgto"), QStringLiteral("Valor Pago"),
                                     QStringLiteral("Juros Pago"), QStringLiteral("Desconto"), QStringLiteral("Atraso"),
                                     QStringLiteral("Juros Atual"), QStringLiteral("Saldo")},
                                    {40, 80, 45, 85, 85, 90, 85, 90, 80, 80, 55, 85, 90});
    dbreceber->horizontalHeaderItem(SValor)->setForeground(Qt::blue);
    // With this policy Qt builds the grid's right-click menu from the actions added to it, so the
    // action below needs no menu of its own.
    dbreceber->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* selecionar = new QAction(QStringLiteral("Selecionar o Registro Corrente..."), dbreceber);
    selecionar->setObjectName(QStringLiteral("Selecionar1"));
    dbreceber->addAction(selecionar);
    connect(selecionar, &QAction::triggered, this, [this] { selecionarRegistroCorrente(); });
    // The signal's first argument is the new current row, or -1 when there is none, which
    // mostrarLinha accepts.
    connect(dbreceber, &QTableWidget::currentCellChanged, this, [this](int linha) { mostrarLinha(linha); });
    layout->addWidget(dbreceber, 1);

    auto* rodape = new QGridLayout();
    CabecalhoReceber cab(this, rodape, 4);
    edtreferencia = cab.campo(QStringLiteral("Referência do Título"), QStringLiteral("edtreferencia"), 2);
    edtobservacao = cab.campo(QStringLiteral("Observações do Título"), QStringLiteral("edtobservacao"), 2);
    edtdata_calculo = cab.campo(QStringLiteral("Data Cálculo Juros ==>"), QStringLiteral("edtdata_calculo"));
    edttaxa_juros = cab.campo(QStringLiteral("Taxa Juros ==>"), QStringLiteral("edttaxa_juros"));
    edtjuros_atual = cab.campo(QStringLiteral("Juros ==>"), QStringLiteral("edtjuros_atual"));
    edtlimite_credito = cab.campo(QStringLiteral("Limite Débito Crediário ==>"), QStringLiteral("edtlimite_credito"));
    edtjuros_pago = cab.campo(QStringLiteral("Juros ==>"), QStringLiteral("edtjuros_pago"));
    edtvalor_pago = cab.campo(QStringLiteral("Valor Pago ==>"), QStringLiteral("edtvalor_pago"));
    edtatraso = cab.campo(QStringLiteral("Atraso ==>"), QStringLiteral("edtatraso"));
    edtatraso->setStyleSheet(QStringLiteral("color: red"));
    edtdesconto = cab.campo(QStringLiteral("Desconto ==>"), QStringLiteral("edtdesconto"));
    edttotal_titulos = cab.campo(QStringLiteral("Total Títulos ==>"), QStringLiteral("edttotal_titulos"));
    edtsaldo = cab.campo(QStringLiteral("Saldo ==>"), QStringLiteral("edtsaldo"));
    layout->addLayout(rodape);
    auto* botoes = new QHBoxLayout();
    botoes->addStretch(1);
    const auto lista = BotoesReceber(this, botoes,
                                     {{QStringLiteral("Selecionar"), QStringLiteral("btnselecionar")},
                                      {QStringLiteral("Sair"), QStringLiteral("btnsair")}});
    btnselecionar = lista[0];
    btnsair = lista[1];
    layout->addLayout(botoes);
    connect(btnselecionar, &QPushButton::clicked, this, [this] { btnselecionarClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    resize(1180, 560);
}

// Covers a screen destroyed without having been closed, and tries again if unmarking failed at
// closing. After a successful closing the list is empty and this does nothing.
Tfrmmov_contas_receber_seleciona_titulo::~Tfrmmov_contas_receber_seleciona_titulo() { desmarcarProprios(); }

void Tfrmmov_contas_receber_seleciona_titulo::screenShown()
{
    bool existe = false;
    double limite = 0;
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, QStringLiteral("SELECT LIMITE_CREDITO FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                       ":CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", cliente_);
        q.open();
        existe = !q.isEmpty();
        // A customer without a limit on file is shown with 0.
        limite = existe && !q.field(0).isNull() ? q.field(0).asDouble() : 0;
        tr.commit();
    }
    if (!existe) {
        // The close is queued so that it runs from the event loop after this handler has returned,
        // not in the middle of showing the screen. No titles are loaded in this case.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    edtdata_calculo->setText(HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")));
    edtlimite_credito->setText(FormatarValorReceber(limite));
    // Must be set before carregar, which uses the grace days for every row and for the totals.
    graceDias_ = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    carregar();
}

void Tfrmmov_contas_receber_seleciona_titulo::carregar()
{
    {
        db::Transaction tr(dm->Interbase);
        titulos_ = ListarTitulosAbertosCliente(tr, cliente_);
        tr.commit();
    }
    QList<Titulo> lista;
    // The loop works on references: the sums paid are copied into each Titulo inside titulos_,
    // because JurosRenegociacao receives only the Titulo. lista takes its copies after that, so
    // the rate and the totals see the same sums.
    for (TituloListaRenegociacao& t : titulos_) {
        t.titulo.valorRecebido = t.valorPago;
        t.titulo.jurosRecebido = t.jurosPago;
        t.titulo.descontoConcedido = t.descontoPago;
        lista.append(t.titulo);
    }
    // One rate is derived from the whole list and kept in taxa_, so the rows, the totals and the
    // later sum of the chosen titles all use it.
    taxa_ = TaxaJurosRenegociacao(lista);
    edttaxa_juros->setText(FormatarValorReceber(taxa_));
    const QDate hoje = HojeEstacao();
    // The rows must exist before the cells are filled.
    dbreceber->setRowCount(titulos_.size());
    for (int i = 0; i < titulos_.size(); ++i) {
        const TituloListaRenegociacao& t = titulos_[i];
        const JurosTitulo j = JurosRenegociacao(t.titulo, hoje, taxa_, graceDias_);
        PreencherTituloRenegociacao(dbreceber, i, CelulasTituloRenegociacao(t));
        PreencherTituloRenegociacao(
            dbreceber, i,
            {{SDataPgto, t.titulo.dataRecebimento.toString(QStringLiteral("dd/MM/yyyy"))},
             {SValorPago, FormatarValorReceber(t.valorPago)},
             {SJurosPago, FormatarValorReceber(t.jurosPago)},
             {SDesconto, FormatarValorReceber(t.descontoPago)},
             {SAtraso, j.diasAtraso >= 1 ? QString::number(j.diasAtraso) : QString()},
             {SJurosAtual, FormatarValorReceber(j.juros)},
             {SSaldo, FormatarValorReceber(j.saldoAtual)}});
        // The delay has its own dark red, which the row colour below leaves alone unless the title
        // is marked.
        dbreceber->item(i, SAtraso)->setForeground(QColor(128, 0, 0));
        // A mark wins over lateness. With today 10/05, an unmarked title due 09/05 is red, one due
        // 10/05 keeps the default colour (the invalid QColor), and a marked one is blue whatever
        // its due date.
        const QColor cor = t.titulo.selecionado ? Qt::blue : (t.titulo.vencimento < hoje ? Qt::red : QColor());
        if (cor.isValid())
            for (int c = 0; c < dbreceber->columnCount(); ++c)
                if (c != SAtraso || t.titulo.selecionado)
                    dbreceber->item(i, c)->setForeground(cor);
    }
    // Takes the same date, rate and grace days as the rows, so the footer rests on the same basis
    // as the grid.
    const TotaisRenegociacao tot = TotalizarRenegociacao(lista, hoje, taxa_, graceDias_);
    edtatraso->setText(FormatarValorReceber(tot.atraso));
    edtsaldo->setText(FormatarValorReceber(tot.saldo));
    edtjuros_atual->setText(FormatarValorReceber(tot.juros));
    edttotal_titulos->setText(FormatarValorReceber(tot.totalTitulos));
    edtjuros_pago->setText(FormatarValorReceber(tot.jurosPagos));
    edtdesconto->setText(FormatarValorReceber(tot.desconto));
    edtvalor_pago->setText(FormatarValorReceber(tot.valorPago));
    if (!titulos_.isEmpty())
        dbreceber->setCurrentCell(0, 0);
    // Called directly because currentCellChanged is not emitted when the current cell stays the
    // same, and with an empty list there may be no signal at all; row -1 then blanks both fields.
    mostrarLinha(dbreceber->currentRow());
    dbreceber->setFocus();
}

// The range check also covers signals that arrive while the grid and titulos_ differ in size.
void Tfrmmov_contas_receber_seleciona_titulo::mostrarLinha(int linha)
{
    const bool ha = linha >= 0 && linha < titulos_.size();
    edtreferencia->setText(ha ? titulos_[linha].titulo.referencia : QString());
    edtobservacao->setText(ha ? titulos_[linha].titulo.observacao : QString());
}

// Toggles the mark of the current title. The database is changed first; the flag, marcadosAqui_
// and the colours follow only after the commit, so a refused mark never shows in the grid.
void Tfrmmov_contas_receber_seleciona_titulo::selecionarRegistroCorrente()
{
    const int linha = dbreceber->currentRow();
    if (titulos_.isEmpty() || linha < 0) {
        MensagemAtencao(QStringLiteral("Não Existem Títulos a serem Selecionados. Verifique..."));
        return;
    }
    // A reference, not a copy: btnselecionarClick later reads the flag from titulos_.
    Titulo& t = titulos_[linha].titulo;
    const bool marcar = !t.selecionado;
    bool mudou = false;
    {
        // With no-wait, a title locked by another transaction raises an error at once instead of
        // freezing the screen until the lock is released.
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        mudou = MarcarTitulo(tr, ChaveDe(t), marcar);
        tr.commit();
    }
    if (!mudou) {
        MensagemAtencao(QStringLiteral("Esse Título já se encontra Liquidado. Impossível Selecionar o Registro"));
        return;
    }
    t.selecionado = marcar;
    // Only marks set here are recorded. Unmarking a title that was already marked when loaded
    // finds nothing to remove, and closing does not mark it again.
    if (marcar)
        marcadosAqui_.append(ChaveDe(t));
    else
        marcadosAqui_.removeAll(ChaveDe(t));
    const QColor cor = marcar ? QColor(Qt::blue) : (t.vencimento < HojeEstacao() ? QColor(Qt::red) : QColor());
    // The empty brush returns the cells to the default colour when an unmarked title is not
    // overdue.
    for (int c = 0; c < dbreceber->columnCount(); ++c)
        dbreceber->item(linha, c)->setForeground(cor.isValid() ? QBrush(cor) : QBrush());
}

void Tfrmmov_contas_receber_seleciona_titulo::btnselecionarClick()
{
    // Starts from nothing each time, so a repeated click does not add the same titles twice. With
    // none marked, the list stays empty, the balance is 0 and the screen still closes.
    escolhidos_.clear();
    saldoEscolhidos_ = 0;
    const QDate hoje = HojeEstacao();
    // Every marked title, whichever screen or station marked it.
    for (const TituloListaRenegociacao& t : titulos_) {
        if (!t.titulo.selecionado)
            continue;
        escolhidos_.append(ChaveDe(t.titulo));
        saldoEscolhidos_ += JurosRenegociacao(t.titulo, hoje, taxa_, graceDias_).saldoAtual;
    }
    // Rounded after the sum, which removes the residue of floating-point addition, such as 0.1 +
    // 0.2 giving 0.30000000000000004.
    saldoEscolhidos_ = os::roundMoney(saldoEscolhidos_);
    close();
}

void Tfrmmov_contas_receber_seleciona_titulo::screenClosing() { desmarcarProprios(); }

// Takes off only the marks recorded in marcadosAqui_, so those set by other screens or stations
// stay. The null test on dm lets the destructor run after the data module is gone.
void Tfrmmov_contas_receber_seleciona_titulo::desmarcarProprios()
{
    if (marcadosAqui_.isEmpty() || !dm)
        return;
    // Errors are caught here because the destructor calls this method, and an exception leaving a
    // destructor ends the program.
    try {
        db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
        DesmarcarTitulos(tr, marcadosAqui_);
        tr.commit();
        // Cleared only after the commit: if unmarking fails, the keys are kept and the next call
        // tries them again.
        marcadosAqui_.clear();
    } catch (const std::exception&) {
        // A mark left behind only shows on the lists; it never settles a title.
    }
}
