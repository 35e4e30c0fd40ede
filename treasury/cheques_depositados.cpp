/*
 * Shows the cheques of one account in a grid with filters, sortable titles and coloured rows, and
 * runs date changes on the selected one. A derived screen calls montar once to supply filters,
 * columns and orders, before the screen is shown; screenShown then asks for the account and loads
 * the list. Filter, order and account are kept as state, and carregar rebuilds cheques_ and the
 * grid from them. Row n of the grid is entry n of cheques_, which is how atual finds the selected
 * cheque. Actions go through datarCheque or desfazerDataCheque to operar, and then reload.
 */
#include "treasury/cheques_depositados.h"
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
#include "treasury/campos_tesouraria.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TfrmChequesDepositadosBase::TfrmChequesDepositadosBase(const QString& nomeFormulario, const QString& prefixoTitulo,
                                                       QWidget* parent)
    : ui::Screen(nomeFormulario, parent), prefixoTitulo_(prefixoTitulo)
{
    setWindowTitle(prefixoTitulo);
    AbrirParametrosEmpresa();
    auto* raiz = new QVBoxLayout(this);
    dbgrid = new QTableView(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    modelo = new QStandardItemModel(this);
    dbgrid->setModel(modelo);
    raiz->addWidget(dbgrid, 1);
    botoes_ = new QHBoxLayout;
    raiz->addLayout(botoes_);
    // Titles white on black; the clicked one turns blue.
    QPalette titulos = dbgrid->horizontalHeader()->palette();
    titulos.setColor(QPalette::Button, Qt::black);
    titulos.setColor(QPalette::Window, Qt::black);
    titulos.setColor(QPalette::ButtonText, Qt::white);
    dbgrid->horizontalHeader()->setPalette(titulos);
    // The filter on the screen itself and on the grid's viewport lets eventFilter notice the mouse
    // leaving the radio buttons and remove their highlight.
    installEventFilter(this);
    dbgrid->viewport()->installEventFilter(this);
    // colunas_ is empty until montar runs, so the bounds test also covers that time.
    connect(dbgrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        if (secao >= 0 && secao < colunas_.size())
            ordenarPor(colunas_.at(secao).titulo);
    });
    DeclararHistoricoClienteTesouraria(*this);
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { escolherConta(); }, true});
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbgrid});
    resize(1100, 620);
}

void TfrmChequesDepositadosBase::montar(const QList<FiltroLista>& filtrosLista, const QList<ColunaLista>& colunas,
                                        const QList<OrdemColunaDepositados>& ordens,
                                        const std::function<QDate(const ChequeDepositado&)>& dataAzul)
{
    // Kept as members because carregar and ordenarPor read them on every reload, long after the
    // caller's lists are gone.
    filtrosLista_ = filtrosLista;
    colunas_ = colunas;
    ordens_ = ordens;
    dataAzul_ = dataAzul;
    auto* grupo = new QGroupBox(this);
    auto* radios = new QHBoxLayout(grupo);
    for (int i = 0; i < filtrosLista.size(); ++i) {
        auto* r = new QRadioButton(filtrosLista.at(i).texto, grupo);
        r->setObjectName(QString::fromLatin1(filtrosLista.at(i).nome));
        radios->addWidget(r);
        filtros << r;
        r->installEventFilter(this);
        connect(r, &QRadioButton::clicked, this, [this] { carregar(); });
        // Filters take consecutive keys from F7: the first F7, the second F8. Four fit, up to F10,
        // because a fifth would fall on F11, which already chooses the account. setChecked does
        // not emit clicked, so the key has to call carregar itself.
        keys().addAction({Qt::Key_F7 + i, Qt::NoModifier, [this, r] {
                              r->setChecked(true);
                              carregar();
                          },
                          true});
    }
    // Needs at least one filter in the list. Checking it from code emits no clicked signal, so
    // nothing is loaded before an account is chosen.
    filtros.first()->setChecked(true);
    // Index 0 puts the filters above the grid. The cast relies on the constructor having given the
    // screen a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, grupo);
    QStringList titulos;
    for (int c = 0; c < colunas.size(); ++c)
        titulos << colunas.at(c).titulo;
    // This creates the header items and the columns; horizontalHeaderItem would return null and
    // the widths would have no column to apply to if it came later.
    modelo->setHorizontalHeaderLabels(titulos);
    for (int c = 0; c < colunas.size(); ++c)
        modelo->horizontalHeaderItem(c)->setForeground(QColor(255, 255, 255));
    destacarFiltro(nullptr);
    for (int c = 0; c < colunas.size(); ++c)
        dbgrid->setColumnWidth(c, colunas.at(c).largura);
    // Buttons that a derived screen adds with botao() before montar stand to the left of Limpar;
    // those added afterwards come after Sair.
    btnlimpar = botao(QStringLiteral("&Limpar"), "btnlimpar", [this] { btnlimparClick(); });
    keys().addAction({Qt::Key_F5, Qt::NoModifier, [this] { btnlimparClick(); }, true});
    botoes_->addStretch();
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes_->addWidget(btnSair);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
}

QPushButton* TfrmChequesDepositadosBase::botao(const QString& texto, const char* nome,
                                               const std::function<void()>& acao)
{
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    botoes_->addWidget(b);
    connect(b, &QPushButton::clicked, this, acao);
    return b;
}

void TfrmChequesDepositadosBase::screenShown()
{
    // The access check (as the screen shows) comes before the account lookup.
    escolherConta();
}

void TfrmChequesDepositadosBase::escolherConta()
{
    QString descricao;
    // Also reached by F11, so giving up the lookup there closes the screen too, even with a list
    // already loaded.
    conta_ = EscolherContaDaLista(windowTitle(), descricao);
    if (conta_ == 0) {
        // Posted to the event loop instead of called directly, because this may still be running
        // inside screenShown; the screen closes once that has returned.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // With the prefix "Cheques - ", the description "Caixa" and account 12, the title reads
    // "Cheques - Caixa ( 12 )".
    setWindowTitle(QStringLiteral("%1%2 ( %3 )").arg(prefixoTitulo_, descricao).arg(conta_));
    // The date is taken once per account chosen and then used by every reload to decide which
    // cheques are overdue.
    hoje_ = HojeEstacao();
    ordem_ = OrdemInicialDepositados;
    carregar();
}

void TfrmChequesDepositadosBase::carregar(int numeroCheque)
{
    // The first filter is the fallback should no radio button be checked.
    FiltroChequesDepositados filtro = filtrosLista_.first().filtro;
    for (int i = 0; i < filtros.size(); ++i)
        if (filtros.at(i)->isChecked())
            filtro = filtrosLista_.at(i).filtro;
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Cheques Recebidos. Aguarde..."));
    // Closes the progress bar from a destructor, so it also goes away when the listing throws. The
    // pointer is tested because the bar may already be gone.
    struct FechaBarraDepositados {
        ~FechaBarraDepositados()
        {
            if (frmbarra_progresso)
                frmbarra_progresso->fechar();
        }
    } fecha;
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // Replaces the whole list, so a pointer obtained from atual() before this call must not be
    // used after it.
    cheques_ = ListarChequesDepositados(tr, conta_, filtro, ordem_, numeroCheque);
    tr.commit();
    // Removes just the rows; clearing the model would also drop the titles and their colours.
    modelo->removeRows(0, modelo->rowCount());
    for (const ChequeDepositado& c : cheques_) {
        QColor cor;
        // Blue wins over red: a cheque with a valid dataAzul_ date is blue even when overdue. With
        // hoje_ at 10/03, one due on 09/03 is red and one due on 10/03 keeps the default colour.
        if (dataAzul_ && dataAzul_(c).isValid())
            cor = QColor(0, 0, 255);
        else if (c.vencimento.isValid() && c.vencimento < hoje_)
            cor = QColor(255, 0, 0);
        QList<QStandardItem*> linha;
        for (const ColunaLista& col : colunas_) {
            auto* item = new QStandardItem(col.texto(c));
            item->setTextAlignment(col.alinhamento | Qt::AlignVCenter);
            if (cor.isValid())
                item->setForeground(cor);
            linha << item;
        }
        // Rows must follow the order of cheques_, since atual() uses the row number as its index.
        // Sorting is therefore done by the listing through ordem_, not by the view.
        modelo->appendRow(linha);
    }
    if (!cheques_.isEmpty())
        dbgrid->setCurrentIndex(modelo->index(0, 0));
    dbgrid->setFocus();
}

const ChequeDepositado* TfrmChequesDepositadosBase::atual() const
{
    const int linha = dbgrid->currentIndex().row();
    // Null when the list is empty or no row is current. The pointer leads into cheques_ and lasts
    // until the next carregar.
    return linha >= 0 && linha < cheques_.size() ? &cheques_.at(linha) : nullptr;
}

void TfrmChequesDepositadosBase::ordenarPor(const QString& titulo)
{
    // A title without an order of its own leaves ordem_ as it was; the list is reloaded in either
    // case.
    for (const OrdemColunaDepositados& o : ordens_)
        if (o.titulo == titulo && !o.ordem.isEmpty())
            ordem_ = o.ordem;
    for (int c = 0; c < colunas_.size(); ++c)
        modelo->horizontalHeaderItem(c)->setForeground(colunas_.at(c).titulo == titulo ? QColor(0, 0, 255)
                                                                                        : QColor(255, 255, 255));
    carregar();
}

bool TfrmChequesDepositadosBase::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::Enter) {
        if (auto* r = qobject_cast<QRadioButton*>(objeto); r && filtros.contains(r))
            destacarFiltro(r);
        else if (objeto == this || objeto == dbgrid->viewport())
            destacarFiltro(nullptr);
    }
    // Enter is only observed: the event goes on to the base class, so the normal handling still
    // takes place.
    return ui::Screen::eventFilter(objeto, evento);
}

void TfrmChequesDepositadosBase::destacarFiltro(const QRadioButton* destacado)
{
    for (QRadioButton* r : std::as_const(filtros)) {
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, r == destacado ? QColor(0, 0, 255) : QColor(0, 0, 0));
        r->setPalette(p);
    }
}

void TfrmChequesDepositadosBase::btnlimparClick()
{
    // Goes back to the first filter but keeps the account and the chosen order. The reload is
    // explicit because setChecked emits no clicked signal.
    filtros.first()->setChecked(true);
    carregar();
}

QDate TfrmChequesDepositadosBase::perguntarData(const QString& rotulo) { return PerguntarDataTesouraria(rotulo); }

const ChequeDepositado* TfrmChequesDepositadosBase::chequeDoBotao(QDate ChequeDepositado::*data, bool comData,
                                                                  const QString& recusa, bool& recusado)
{
    TituloTelaAtiva = windowTitle();
    const ChequeDepositado* c = atual();
    // `comData` says whether the date must already be there. With false, a cheque that has the
    // date gives true != false and is refused; with true, one lacking it is refused. No selected
    // row is not a refusal: `recusado` stays false and null is returned.
    recusado = c && (c->*data).isValid() != comData;
    if (recusado) {
        MensagemAtencao(recusa);
        dbgrid->setFocus();
    }
    return c;
}

void TfrmChequesDepositadosBase::datarCheque(QDate ChequeDepositado::*data, bool comData, const QString& recusa,
                                             const QString& rotulo, const QString& observacao,
                                             const std::function<void(db::Transaction&, int, const QDate&)>& op)
{
    bool recusado = false;
    const ChequeDepositado* c = chequeDoBotao(data, comData, recusa, recusado);
    // A refusal leaves the list and the selected row as they are; every other way through ends in
    // a reload.
    if (recusado)
        return;
    if (c) {
        // The date is invalid when the user gave none and is handed to `op` as it is, so `op` has
        // to cope with that.
        const QDate dia = perguntarData(rotulo);
        operar(observacao, [&](db::Transaction& tr, const ChequeDepositado& ch) { op(tr, ch.numero, dia); });
    }
    carregar();
}

void TfrmChequesDepositadosBase::desfazerDataCheque(QDate ChequeDepositado::*data, const QString& recusa,
                                                    const std::function<QString(const ChequeDepositado&)>& pergunta,
                                                    const QString& observacao,
                                                    const std::function<void(db::Transaction&, int)>& op)
{
    bool recusado = false;
    // Undoing needs the date to be present, hence the fixed true. Answering no to the question
    // changes nothing, but the list is still reloaded.
    const ChequeDepositado* c = chequeDoBotao(data, true, recusa, recusado);
    if (recusado)
        return;
    if (c && Confirmar(pergunta(*c)))
        operar(observacao, [&](db::Transaction& tr, const ChequeDepositado& ch) { op(tr, ch.numero); });
    carregar();
}

bool TfrmChequesDepositadosBase::operar(const QString& observacao,
                                        const std::function<void(db::Transaction&, const ChequeDepositado&)>& op)
{
    const ChequeDepositado* c = atual();
    if (!c)
        return false;
    // Copied so that the operation and the log row after it do not depend on cheques_ staying
    // unchanged meanwhile.
    const ChequeDepositado cheque = *c;
    if (!OperarMovimentoTesouraria(dbgrid, [&](db::Transaction& tr) { op(tr, cheque); }))
        return false;
    // Reached only after the operation's transaction went through, so a refused one leaves no
    // history row. The log call is not given that transaction.
    ObservacaoLog = observacao;
    GravarLogSistema(UsuarioAtual, TelaAtual, ReferenciaLogChequeDepositado(cheque), QStringLiteral("Alteração"),
                     observacao);
    return true;
}
