/*
 * Lists the cheques written on one chosen account and settles them, reverses a settlement or
 * changes its date. Showing the screen asks for the account, and carregar then reads the list
 * using the radio buttons, the shared filter and ordem_. The grid, cheques_ and the row index run
 * in parallel, while marks are kept by cheque number in marcados_ until the next reload. Baixar
 * works on the marked cheques, whereas Estorno and Alterar work on the current row. These three go
 * through operar, which logs after success, and the list is reloaded afterwards.
 */
#include "treasury/umov_cheque_emitido_baixa.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "frames/uprogresso.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/umov_cheque_emitido_baixa_filtro.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Invalid dates become blank cells, as with the clearing date of a cheque that is still pending.
QString dataListaEmitido(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }

const QStringList& titulosListaEmitidos()
{
    // These eight titles fix the column order for the widths, the cell texts and the alignments,
    // so a column added here must be added there too. They also serve as keys for sorting. The
    // untitled last column holds the mark.
    static const QStringList t = {QStringLiteral("Número"), QStringLiteral("Nº Cheque"), QStringLiteral("Emissão"),
                                  QStringLiteral("Vecto"),  QStringLiteral("Valor"),     QStringLiteral("Baixa"),
                                  QStringLiteral("Observação"), QString()};
    return t;
}

QString referenciaLogEmitido(const ChequeEmitido& c)
{
    // Account 3 named "Movimento" with leaf 120 gives "Movimento ( 3 ) Nº Cheque  120".
    return QStringLiteral("%1 ( %2 ) Nº Cheque  %3").arg(c.descricaoConta).arg(c.conta).arg(c.numeroCheque);
}


} // namespace

Tfrmmov_cheque_emitido_baixa::Tfrmmov_cheque_emitido_baixa(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_cheque_emitido_baixa"), parent)
{
    setWindowTitle(QStringLiteral("Cheques Emitidos..: "));
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    auto* grupo = new QGroupBox(this);
    auto* radios = new QHBoxLayout(grupo);
    // Each entry points at the member that will receive its button, so one loop can create, name
    // and connect the three filters.
    const struct {
        QRadioButton** r;
        const char* nome;
        QString texto;
    } filtros[] = {
        {&rbpendente, "rbpendente", QStringLiteral("( F7 ) Exibir Somente os Cheques Pendentes")},
        {&rbpago, "rbpago", QStringLiteral("( F8 ) Exibir Somente os Cheques Baixados")},
        {&rbtodos, "rbtodos", QStringLiteral("( F9 ) Exibir todos os Cheques Emitidos")},
    };
    // Qt numbers the function keys consecutively, so stepping this value gives F7, F8 and F9 in
    // table order. The key named in each label depends on that order.
    int tecla = Qt::Key_F7;
    for (const auto& f : filtros) {
        auto* r = new QRadioButton(f.texto, grupo);
        r->setObjectName(QString::fromLatin1(f.nome));
        radios->addWidget(r);
        *f.r = r;
        // The clicked signal is not emitted by setChecked. That is why the shortcut below calls
        // carregar itself, and why checking the pending filter during construction does not start
        // a load before an account is chosen.
        connect(r, &QRadioButton::clicked, this, [this] { carregar(); });
        keys().addAction({tecla++, Qt::NoModifier, [this, r] {
                              r->setChecked(true);
                              carregar();
                          },
                          true});
    }
    rbpendente->setChecked(true);
    raiz->addWidget(grupo);

    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelo = new QStandardItemModel(this);
    modelo->setHorizontalHeaderLabels(titulosListaEmitidos());
    dbgrid->setModel(modelo);
    // One width for each entry of titulosListaEmitidos, since the loop below indexes this array by
    // the number of titles.
    const int larguras[] = {70, 80, 85, 85, 110, 85, 330, 24};
    for (int c = 0; c < titulosListaEmitidos().size(); ++c)
        dbgrid->setColumnWidth(c, larguras[c]);
    dbgrid->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    raiz->addWidget(dbgrid, 1);
    connect(dbgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < titulosListaEmitidos().size())
            ordenarPor(titulosListaEmitidos().at(secao));
    });
    // The action is added to the grid itself, and the ActionsContextMenu policy then offers it on
    // right click; it toggles the mark on the current row.
    auto* seleciona = new QAction(QStringLiteral("Seleciona Registro"), dbgrid);
    connect(seleciona, &QAction::triggered, this, [this] { selecionarRegistro(); });
    dbgrid->addAction(seleciona);
    dbgrid->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* botoes = new QHBoxLayout;
    auto botao = [this, botoes](const QString& texto, const char* nome, void (Tfrmmov_cheque_emitido_baixa::*acao)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, acao);
        return b;
    };
    btnbaixar = botao(QStringLiteral("&Baixar"), "btnbaixar", &Tfrmmov_cheque_emitido_baixa::btnbaixarClick);
    btnexcluir = botao(QStringLiteral("&Estorno"), "btnexcluir", &Tfrmmov_cheque_emitido_baixa::btnexcluirClick);
    btnalterar = botao(QStringLiteral("&Alterar"), "btnalterar", &Tfrmmov_cheque_emitido_baixa::btnalterarClick);
    btnfiltro = botao(QStringLiteral("&Filtro"), "btnfiltro", &Tfrmmov_cheque_emitido_baixa::btnfiltroClick);
    btnimprimir = botao(QStringLiteral("&Imprimir"), "btnimprimir", &Tfrmmov_cheque_emitido_baixa::btnimprimirClick);
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar", &Tfrmmov_cheque_emitido_baixa::btnlimparClick);
    botoes->addStretch();
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addWidget(btnSair);
    // Leaving by this button passes through QDialog::reject and so through done, where the shared
    // filter is reset.
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    raiz->addLayout(botoes);

    // Double click, Return and Enter settle the marked cheques, not the row under the cursor; with
    // no marks the user is told that nothing is selected.
    connect(dbgrid, &QTableView::doubleClicked, this, [this] { btnbaixarClick(); });
    for (int t : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({t, Qt::NoModifier, [this] { btnbaixarClick(); }, false, dbgrid});
    keys().addAction({Qt::Key_Delete, Qt::NoModifier, [this] { btnexcluirClick(); }, false, dbgrid});
    // An empty action keeps Ctrl+Delete from reversing a settlement the way plain Delete does.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] { btnlimparClick(); }, true});
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { escolherConta(); }, true});
    DeclararHistoricoClienteTesouraria(*this);
    resize(1000, 600);
}

void Tfrmmov_cheque_emitido_baixa::screenShown()
{
    escolherConta();
}

// The filter lives outside this screen, so it is reset here and in done; otherwise the next
// opening would start with the previous conditions.
void Tfrmmov_cheque_emitido_baixa::screenClosing() { ReiniciarFiltroChequeEmitido(); }

void Tfrmmov_cheque_emitido_baixa::done(int resultado)
{
    ReiniciarFiltroChequeEmitido();
    ui::Screen::done(resultado);
}

// Runs when the screen is shown and again on F11. Giving up the choice returns 0 and closes the
// screen in both cases, even if an account was already listed.
void Tfrmmov_cheque_emitido_baixa::escolherConta()
{
    QString descricao;
    conta_ = EscolherContaDaLista(windowTitle(), descricao);
    if (conta_ == 0) {
        // Closing is left to the event loop because this can run while the screen is still being
        // shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    AbrirParametrosEmpresa();
    setWindowTitle(QStringLiteral("Cheques Emitidos..: %1 ( %2 )").arg(descricao).arg(conta_));
    // Must be set before the list is loaded, as mostrarLinhas compares due dates with it to find
    // overdue cheques.
    hoje_ = HojeEstacao();
    // This call highlights the Vecto heading but also sets its own order, so the initial order is
    // assigned after it and the list loaded again with that order.
    ordenarPor(QStringLiteral("Vecto"));
    ordem_ = OrdemInicialEmitidos;
    carregar();
}

void Tfrmmov_cheque_emitido_baixa::carregar()
{
    // Pending is the fallback when neither of the other two buttons is checked.
    const SituacaoListaEmitidos situacao = rbpago->isChecked()    ? SituacaoListaEmitidos::Baixados
                                           : rbtodos->isChecked() ? SituacaoListaEmitidos::Todos
                                                                  : SituacaoListaEmitidos::Pendentes;
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Cheques Emitidos. Aguarde..."));
    // The destructor closes the progress bar however the method ends, including by an exception
    // from the database.
    struct FechaBarraEmitidos {
        ~FechaBarraEmitidos()
        {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
    } fecha;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    cheques_ = ListarChequesEmitidos(tr, conta_, situacao, FiltroChequeEmitidoAtual(), ordem_);
    tr.commit();
    // Reloading drops the marks, so sorting or changing the filter also means marking again. It
    // keeps a hidden cheque from being settled through an old mark.
    marcados_.clear();
    mostrarLinhas();
    if (!cheques_.isEmpty())
        dbgrid->setCurrentIndex(modelo->index(0, 0));
    dbgrid->setFocus();
}

void Tfrmmov_cheque_emitido_baixa::mostrarLinhas()
{
    // Removing the rows loses the current one, so its position is kept and restored at the end. If
    // row 4 was current and three rows remain, nothing is restored.
    const int linhaAtual = dbgrid->currentIndex().row();
    modelo->removeRows(0, modelo->rowCount());
    for (const ChequeEmitido& c : cheques_) {
        const bool marcado = marcados_.contains(c.numero);
        // Blue is a cleared cheque and red one past its due date. The comparison is strict: with
        // today at 10/05, a cheque due 09/05 is red and one due 10/05 keeps the default colour.
        // Marked rows keep the default colour too.
        QColor cor;
        if (!marcado && c.dataBaixa.isValid())
            cor = QColor(0, 0, 255);
        else if (!marcado && c.vencimento.isValid() && c.vencimento < hoje_)
            cor = QColor(255, 0, 0);
        // The texts follow the order of titulosListaEmitidos, and the index tests below rely on
        // it.
        const QStringList textos = {QString::number(c.numero), QString::number(c.numeroCheque),
                                    dataListaEmitido(c.emissao), dataListaEmitido(c.vencimento),
                                    os::formatNumber(c.valor, 2), dataListaEmitido(c.dataBaixa), c.observacao,
                                    marcado ? QStringLiteral("✓") : QString()};
        QList<QStandardItem*> linha;
        for (int i = 0; i < textos.size(); ++i) {
            auto* item = new QStandardItem(textos.at(i));
            // Dates and the mark are centred, the two numbers and the value go to the right, and
            // the observation goes to the left.
            const Qt::Alignment a = (i == 2 || i == 3 || i == 5 || i == 7) ? Qt::AlignHCenter
                                    : (i <= 1 || i == 4)                   ? Qt::AlignRight
                                                                           : Qt::AlignLeft;
            item->setTextAlignment(a | Qt::AlignVCenter);
            if (cor.isValid())
                item->setForeground(cor);
            linha << item;
        }
        modelo->appendRow(linha);
    }
    if (linhaAtual >= 0 && linhaAtual < modelo->rowCount())
        dbgrid->setCurrentIndex(modelo->index(linhaAtual, 0));
}

// Returns null when no row is current. The pointer refers into cheques_ and does not outlive the
// next carregar, so callers that go on to ask questions or run an operation take a copy first.
const ChequeEmitido* Tfrmmov_cheque_emitido_baixa::atual() const
{
    const int linha = dbgrid->currentIndex().row();
    return linha >= 0 && linha < cheques_.size() ? &cheques_.at(linha) : nullptr;
}

void Tfrmmov_cheque_emitido_baixa::ordenarPor(const QString& titulo)
{
    const QString ordem = OrdemColunaEmitidos(titulo);
    // A title without a sort order leaves the current order and highlight as they are.
    if (ordem.isEmpty())
        return;
    ordem_ = ordem;
    // The header background is black, so the headings are reset to white and the sorted one
    // becomes blue.
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (QStandardItem* h = modelo->horizontalHeaderItem(c))
            h->setForeground(titulosListaEmitidos().at(c) == titulo ? QColor(0, 0, 255) : QColor(255, 255, 255));
    // Before an account is chosen the order is just remembered, as there is nothing to list.
    if (conta_ > 0)
        carregar();
}

void Tfrmmov_cheque_emitido_baixa::selecionarRegistro()
{
    const ChequeEmitido* c = atual();
    if (!c)
        return;
    if (marcados_.contains(c->numero))
        marcados_.remove(c->numero);
    else
        marcados_.insert(c->numero);
    // The rows are redrawn from cheques_ without a query, because carregar would clear the mark
    // just made.
    mostrarLinhas();
}

void Tfrmmov_cheque_emitido_baixa::recusar(const QString& mensagem)
{
    MensagemAtencao(mensagem);
    dbgrid->setFocus();
}

// Tells the user about a missing or invalid date itself, so callers just check the result and
// leave.
QDate Tfrmmov_cheque_emitido_baixa::dataBaixaPedida()
{
    const QDate data = PerguntarDataTesouraria(QStringLiteral("Data Baixa"));
    if (!data.isValid())
        recusar(QStringLiteral("Data da Baixa não Informada ou Inválida. Verifique..."));
    return data;
}

bool Tfrmmov_cheque_emitido_baixa::operar(const QList<ChequeEmitido>& cheques, const QString& observacao,
                                          const std::function<void(db::Transaction&)>& op)
{
    // A failed operation leaves before the log, so the records describe changes that went through.
    // One record is written for each cheque.
    if (!OperarMovimentoTesouraria(dbgrid, op))
        return false;
    ObservacaoLog = observacao;
    for (const ChequeEmitido& c : cheques)
        GravarLogSistema(UsuarioAtual, TelaAtual, referenciaLogEmitido(c), QStringLiteral("Alteração"), observacao);
    return true;
}

void Tfrmmov_cheque_emitido_baixa::btnbaixarClick()
{
    TituloTelaAtiva = windowTitle();
    if (!rbpendente->isChecked()) {
        MensagemAtencao(QStringLiteral("Só é possível baixar cheques com status \"Pendente\". Verifique..."));
        return;
    }
    // With nothing listed the key press or click refreshes the list instead of complaining about
    // an empty selection.
    if (cheques_.isEmpty()) {
        carregar();
        return;
    }
    QList<ChequeEmitido> escolhidos;
    // Walking cheques_ rather than the set of marks keeps the list order and gives the full record
    // needed for the log. One cheque already cleared refuses the whole batch before a date is
    // asked.
    for (const ChequeEmitido& c : cheques_) {
        if (!marcados_.contains(c.numero))
            continue;
        if (c.dataBaixa.isValid()) {
            recusar(QStringLiteral("O cheque de número %1 já se encontra Baixado. Verifique...").arg(c.numero));
            return;
        }
        escolhidos << c;
    }
    if (escolhidos.isEmpty()) {
        recusar(QStringLiteral("Nenhum registro selecionado. Verifique..."));
        return;
    }
    const QDate data = dataBaixaPedida();
    if (!data.isValid())
        return;
    QList<int> numeros;
    for (const ChequeEmitido& c : escolhidos)
        numeros << c.numero;
    // The marked cheques are settled with the same date in a single operation.
    operar(escolhidos, QStringLiteral("Baixa do Cheque Emitido"),
           [&](db::Transaction& tr) { BaixarChequesEmitidos(tr, numeros, data); });
    // Reloaded whether or not the operation succeeded; cheques now cleared drop out of the pending
    // list.
    carregar();
}

void Tfrmmov_cheque_emitido_baixa::btnexcluirClick()
{
    TituloTelaAtiva = windowTitle();
    const ChequeEmitido* c = atual();
    if (c) {
        const ChequeEmitido cheque = *c;
        int adiantamento = 0;
        {
            // The lookup has its own short transaction, finished before any message or question
            // waits for the user.
            db::Transaction tr(dm->Interbase, db::readCommitted());
            adiantamento = AdiantamentoDoChequeEmitido(tr, cheque.numero);
            tr.commit();
        }
        // A cheque entered through an advance is refused before its clearing date is looked at,
        // because the advance itself has to be deleted.
        if (adiantamento > 0) {
            recusar(QStringLiteral("O Cheque selecionado foi lançado no Adiantamento Nº %1. Para estornar o "
                                           "mesmo é necessário excluir o adiantamento.")
                                .arg(adiantamento));
            return;
        }
        if (!cheque.dataBaixa.isValid()) {
            recusar(QStringLiteral("Somente é possível estornar lançamento dos Cheques Baixados. Verifique..."));
            return;
        }
        // The question names the account and the amount to be reversed. Answering no changes
        // nothing, and the list is still reloaded.
        if (Confirmar(QStringLiteral("Estornando a Baixa do Cheque Emitido, o sistema irá estornar na conta corrente "
                                     "%1 no valor do cheque de %2\rDesejas realmente estornar a Baixa do Cheque "
                                     "Emitido ?")
                          .arg(cheque.descricaoConta, os::formatNumber(cheque.valor, 2))))
            operar({cheque}, QStringLiteral("Estorno da Baixa do Cheque Emitido"),
                   [&](db::Transaction& tr) { EstornarBaixaChequeEmitido(tr, cheque.numero); });
    }
    carregar();
}

void Tfrmmov_cheque_emitido_baixa::btnalterarClick()
{
    TituloTelaAtiva = windowTitle();
    const ChequeEmitido* c = atual();
    if (c) {
        const ChequeEmitido cheque = *c;
        // There is a settlement date to change only once the cheque has cleared, so a pending one
        // is refused before the date is asked.
        if (!cheque.dataBaixa.isValid()) {
            recusar(QStringLiteral("Somente é possível alterar cheques emitidos que estejam Baixados. Verifique..."));
            return;
        }
        const QDate data = dataBaixaPedida();
        if (!data.isValid())
            return;
        operar({cheque}, QStringLiteral("Alteração da Data da Baixa"),
               [&](db::Transaction& tr) { AlterarDataBaixaChequeEmitido(tr, cheque.numero, data); });
    }
    carregar();
}

void Tfrmmov_cheque_emitido_baixa::btnfiltroClick()
{
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_cheque_emitido_baixa_filtro filtro(this);
        filtro.exec();
    }
    // The dialog's result is not looked at: the list is read again with whatever
    // FiltroChequeEmitidoAtual returns by then.
    carregar();
}

void Tfrmmov_cheque_emitido_baixa::btnimprimirClick()
{
    recusar(QStringLiteral("Opção Desabilitada Temporariamente !"));
}

void Tfrmmov_cheque_emitido_baixa::btnlimparClick()
{
    // Only the radio choice goes back to pending here; the account and the sort order stay as they
    // are.
    rbpendente->setChecked(true);
    carregar();
}
