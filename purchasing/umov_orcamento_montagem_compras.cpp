/*
 * Keeps numbered purchase lists of raw materials, gathered from the assembly budgets that match a
 * range of numbers or approval dates. The edit fields and itens_ hold the working copy: a filter
 * run or a stored list fills it, both grids are redrawn from it, and saving hands it over as a
 * whole. novo_ tells a new list from a stored one, numeroEscolhido_ tells a number picked by the
 * user from one merely proposed, and lida_ remembers the list as last read or saved, so these
 * three have to change together. Reads run on the screen's own transaction, while saving and
 * deleting are given the database connection. Leaving the number box is itself a command, which
 * may load a list or start a new one.
 */
#include "purchasing/umov_orcamento_montagem_compras.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/relatorio_filtros.h"
#include "frames/uselecao_cadastro_novo.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "services/erros.h"
#include "platform/ui/key_filter.h"
#include "printing/uimprimir_dos.h"
#include "purchasing/leitura_registro.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString telaMontagem = QStringLiteral("frmmov_orcamento_montagem_compras");
const QString tituloMontagem = QStringLiteral("Orçamento Montagem - Relação de Compras");

// A blank date mask leaves only the slashes, which do not parse, so the result is an invalid
// QDate. The filter code relies on this and treats an invalid date as one not filled in.
QDate DataDigitada(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// The view belongs to the parent widget, but setModel does not take ownership of the model, so the
// caller must keep the model alive. Editing is off because the grids only mirror itens_; a change
// typed into a cell would never reach it.
QTableView* GradeLeitura(QWidget* pai, const QString& nome, QStandardItemModel* modelo)
{
    auto* g = new QTableView(pai);
    g->setObjectName(nome);
    g->setModel(modelo);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    return g;
}

} // namespace

Tfrmmov_orcamento_montagem_compras::Tfrmmov_orcamento_montagem_compras(QWidget* parent) : ui::Screen(telaMontagem, parent)
{
    AbrirParametrosEmpresa();
    TituloTelaAtiva = tituloMontagem;
    setWindowTitle(tituloMontagem);
    // Has to exist before the screen is shown, since screenShown calls limpar, which reads the
    // next number through it. Read committed lets later reads see what other stations have
    // committed meanwhile, and no-wait makes a lock conflict fail at once instead of hanging the
    // screen.
    tr_ = std::make_unique<db::Transaction>(dm->Interbase, db::readCommittedNoWait());
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    raiz->addLayout(topo);
    topo->addWidget(new QLabel(QStringLiteral("Número"), this));
    edtnumero = new QLineEdit(this);
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    edtnumero->setMaxLength(8);
    edtnumero->setMaximumWidth(90);
    // The filter is what notices typing and leaving in the number box; without it saiuNumero would
    // never run.
    edtnumero->installEventFilter(this);
    topo->addWidget(edtnumero);
    const auto botao = [this, topo](QToolButton*& b, const char* nome, const char* texto, const char* dica) {
        b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(QString::fromUtf8(dica));
        // These buttons take no focus, so a click does not pull it out of the number box.
        // Otherwise the FocusOut would run saiuNumero, which may load or reset the list before the
        // button's own handler starts.
        b->setFocusPolicy(Qt::NoFocus);
        topo->addWidget(b);
    };
    botao(btnConsulta, "btnConsulta", "...", "");
    botao(btnAnterior, "btnAnterior", "<", "Vai para o registro anterior");
    botao(btnProcurar, "btnProcurar", "?", "Abre tela de consulta");
    botao(btnProximo, "btnProximo", ">", "Vai para o próximo registro");
    connect(btnConsulta, &QToolButton::clicked, this, [this] { pesquisar(); });
    connect(btnAnterior, &QToolButton::clicked, this, [this] { passo(QStringLiteral("<"), true); });
    connect(btnProximo, &QToolButton::clicked, this, [this] { passo(QStringLiteral(">"), false); });
    connect(btnProcurar, &QToolButton::clicked, this, [this] { passo(QStringLiteral("<="), true); });
    topo->addSpacing(20);
    topo->addWidget(new QLabel(QStringLiteral("Status"), this));
    cbstatus = new QComboBox(this);
    cbstatus->setObjectName(QStringLiteral("cbstatus"));
    cbstatus->addItems({QStringLiteral("Pendente"), QStringLiteral("Confirmado")});
    // The status can be reached with the mouse but is skipped by Tab, so keyboard entry goes past
    // it.
    cbstatus->setFocusPolicy(Qt::ClickFocus);
    topo->addWidget(cbstatus);
    topo->addStretch(1);

    raiz->addWidget(new QLabel(QStringLiteral("Observações"), this));
    meobservacao_produto = new QPlainTextEdit(this);
    meobservacao_produto->setObjectName(QStringLiteral("meobservacao_produto"));
    meobservacao_produto->setMaximumHeight(50);
    // Tab moves on to the next field instead of being inserted as a character in the text.
    meobservacao_produto->setTabChangesFocus(true);
    meobservacao_produto->installEventFilter(this);
    raiz->addWidget(meobservacao_produto);

    auto* grupo = new QGroupBox(QStringLiteral(" Opçoes de Filtro "), this);
    auto* gl = new QHBoxLayout(grupo);
    const auto campo = [this, grupo, gl](QLineEdit*& e, const char* nome, const char* rotulo, bool data) {
        gl->addWidget(new QLabel(QString::fromUtf8(rotulo), grupo));
        e = new QLineEdit(grupo);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(95);
        // Only the dates get a mask. The two budget numbers accept free text, and filtro() turns
        // whatever is not a number into 0.
        if (data)
            e->setInputMask(QStringLiteral("99/99/9999;_"));
        gl->addWidget(e);
    };
    campo(edtorcamento_inicial, "edtorcamento_inicial", "Número Inicial", false);
    campo(edtorcamento_final, "edtorcamento_final", "Número Final", false);
    campo(edtdata_inicial, "edtdata_inicial", "Data Inicial", true);
    campo(edtdata_final, "edtdata_final", "Data Final", true);
    gl->addWidget(new QLabel(QStringLiteral("(data de aprovação do orçamento)"), grupo));
    btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), grupo);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    gl->addWidget(btnfiltrar);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { filtrar(); });
    raiz->addWidget(grupo);

    pcitens = new QTabWidget(this);
    pcitens->setObjectName(QStringLiteral("pcitens"));
    modeloItens_ = new QStandardItemModel(this);
    modeloAgrupados_ = new QStandardItemModel(this);
    dbitens = GradeLeitura(pcitens, QStringLiteral("dbitens"), modeloItens_);
    dbitens_agrupados = GradeLeitura(pcitens, QStringLiteral("dbitens_agrupados"), modeloAgrupados_);
    pcitens->addTab(dbitens, QStringLiteral("Itens"));
    pcitens->addTab(dbitens_agrupados, QStringLiteral("Itens Agrupados"));
    raiz->addWidget(pcitens, 1);
    keys().letArrowsLeave(dbitens);
    keys().letArrowsLeave(dbitens_agrupados);

    auto* botoes = new QHBoxLayout;
    raiz->addLayout(botoes);
    botoes->addStretch(1);
    const auto botaoAcao = [this, botoes](QPushButton*& b, const char* texto, const char* nome) {
        b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
    };
    botaoAcao(btnGravar, "Gravar", "btnGravar");
    botaoAcao(btnImprimir, "&Imprimir", "btnImprimir");
    botaoAcao(btnExcluir, "Excluir", "btnExcluir");
    botaoAcao(btnLimpar, "Limpar", "btnLimpar");
    botaoAcao(btnSair, "Sair", "btnSair");
    // Saving from here goes on to print and then clears the screen, because gravar is called with
    // true.
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(true); }, btnGravar, Qt::Key_F10, true, true});
    // Only the button saves before printing; other triggers print the number on screen as it
    // stands.
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger t) { imprimir(t == ui::Trigger::Button); }, btnImprimir});
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluir(); }, btnExcluir, Qt::Key_F6, true});
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { limpar(); }, btnLimpar, Qt::Key_F5, true});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    declareAction(QStringLiteral("pesquisar"), {[this](ui::Trigger) { pesquisar(); }, nullptr, Qt::Key_F4, false, false, edtnumero});
    resize(1000, 620);
}

// Saves and deletions are handed the connection rather than tr_, so this rollback just ends the
// screen's reading transaction and undoes no stored list.
Tfrmmov_orcamento_montagem_compras::~Tfrmmov_orcamento_montagem_compras()
{
    if (tr_ && tr_->isActive())
        tr_->rollback();
}

void Tfrmmov_orcamento_montagem_compras::screenShown()
{
    limpar();
}

// The leading zero makes an empty box read as 0 rather than fail. "15" becomes "015" and gives 15,
// while "12a" does not convert and gives 0, so callers can treat 0 as no number.
int Tfrmmov_orcamento_montagem_compras::numero() const
{
    return (QStringLiteral("0") + edtnumero->text().trimmed()).toInt();
}

// Uses the same convention as numero(): a blank budget number becomes 0 and a blank date an
// invalid one. mostrar does the reverse and shows both as empty fields, so a stored filter
// survives being loaded and saved again.
montagemcompra::Filtro Tfrmmov_orcamento_montagem_compras::filtro() const
{
    montagemcompra::Filtro f;
    f.orcamentoInicial = (QStringLiteral("0") + edtorcamento_inicial->text().trimmed()).toInt();
    f.orcamentoFinal = (QStringLiteral("0") + edtorcamento_final->text().trimmed()).toInt();
    f.dataInicial = DataDigitada(edtdata_inicial);
    f.dataFinal = DataDigitada(edtdata_final);
    return f;
}

// Takes a snapshot of the screen for saving. The date comes from data_, which has no field here:
// it is today's for a new list and the stored one for a loaded list. The items are not included
// and travel separately.
montagemcompra::Lista Tfrmmov_orcamento_montagem_compras::lista() const
{
    montagemcompra::Lista l;
    l.numero = numero();
    l.data = data_;
    l.filtro = filtro();
    l.status = cbstatus->currentText();
    l.observacao = meobservacao_produto->toPlainText();
    return l;
}

// Redraws both tabs from itens_, so it must be called after each change to that list. The grouped
// tab is recomputed by Agrupar every time and has no state of its own to keep in step.
void Tfrmmov_orcamento_montagem_compras::mostrarItens()
{
    // clear() also removes the header labels, which is why they are set again on each redraw.
    modeloItens_->clear();
    modeloItens_->setHorizontalHeaderLabels({QStringLiteral("Orçamento"), QStringLiteral("Código"),
                                             QStringLiteral("Descrição da Matéria-Prima"), QStringLiteral("UN"),
                                             QStringLiteral("Quantidade")});
    // Returns a bare pointer because appendRow hands ownership of the item to the model.
    const auto numeroItem = [](double v, int casas) {
        auto* i = new QStandardItem(os::formatNumber(v, casas));
        i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (const montagemcompra::Item& i : itens_)
        modeloItens_->appendRow({new QStandardItem(QString::number(i.orcamento)),
                                 new QStandardItem(QString::number(i.materiaPrima)), new QStandardItem(i.descricao),
                                 new QStandardItem(i.unidade), numeroItem(i.quantidade, 3)});
    modeloAgrupados_->clear();
    modeloAgrupados_->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição da Matéria-Prima"),
                                                 QStringLiteral("UN"), QStringLiteral("Quantidade")});
    for (const montagemcompra::ItemAgrupado& g : montagemcompra::Agrupar(itens_))
        modeloAgrupados_->appendRow({new QStandardItem(QString::number(g.materiaPrima)), new QStandardItem(g.descricao),
                                     new QStandardItem(g.unidade), numeroItem(g.quantidade, 3)});
    for (QTableView* g : {dbitens, dbitens_agrupados})
        g->resizeColumnsToContents();
}

// Puts the screen in the state of a new, unsaved list. The number shown is only a proposal, hence
// numeroEscolhido_ false; gravar passes that flag on and afterwards shows the number that was
// really stored.
void Tfrmmov_orcamento_montagem_compras::limpar()
{
    tr_->ensureActive();
    itens_.clear();
    lida_.reset();
    novo_ = true;
    numeroEscolhido_ = false;
    data_ = HojeEstacao();
    edtnumero->setText(QString::number(montagemcompra::ProximoNumeroMontagem(*tr_, EmpresaAtual)));
    cbstatus->setCurrentIndex(0);
    meobservacao_produto->clear();
    for (QLineEdit* e : {edtorcamento_inicial, edtorcamento_final, edtdata_inicial, edtdata_final})
        e->clear();
    mostrarItens();
    // If the number box had the focus, this move fires its FocusOut and so runs saiuNumero. The
    // fields and flags above must therefore be complete before this line.
    edtorcamento_inicial->setFocus();
}

// Loads a stored list and replaces everything on screen. If the number no longer exists, the
// screen falls back to a new list instead of keeping half of the old one.
void Tfrmmov_orcamento_montagem_compras::mostrar(int n)
{
    tr_->ensureActive();
    const auto l = montagemcompra::LerLista(*tr_, EmpresaAtual, n);
    if (!l) {
        limpar();
        return;
    }
    edtnumero->setText(QString::number(n));
    novo_ = false;
    numeroEscolhido_ = true;
    lida_ = l;
    data_ = l->data;
    // The combo is not editable, so setCurrentText changes the selection only when the text
    // matches an entry. A list stored without status is shown as Pendente.
    cbstatus->setCurrentText(l->status.isEmpty() ? QStringLiteral("Pendente") : l->status);
    meobservacao_produto->setPlainText(l->observacao);
    edtorcamento_inicial->setText(l->filtro.orcamentoInicial > 0 ? QString::number(l->filtro.orcamentoInicial) : QString());
    edtorcamento_final->setText(l->filtro.orcamentoFinal > 0 ? QString::number(l->filtro.orcamentoFinal) : QString());
    edtdata_inicial->setText(l->filtro.dataInicial.isValid() ? l->filtro.dataInicial.toString(QStringLiteral("dd/MM/yyyy"))
                                                             : QString());
    edtdata_final->setText(l->filtro.dataFinal.isValid() ? l->filtro.dataFinal.toString(QStringLiteral("dd/MM/yyyy"))
                                                         : QString());
    itens_ = montagemcompra::LerItens(*tr_, EmpresaAtual, n);
    mostrarItens();
}

// Decides what the number left in the box means: the untouched proposal, a stored list to load, or
// a number for a new list. Qt also sends FocusOut when another window becomes active, so opening a
// dialog from the number box can lead here too.
void Tfrmmov_orcamento_montagem_compras::saiuNumero()
{
    tr_->ensureActive();
    const int proximo = montagemcompra::ProximoNumeroMontagem(*tr_, EmpresaAtual);
    // Nothing was typed and the box still held the proposal, so the list stays new and its number
    // stays unchosen. Items already filtered are kept, which lets the user pass through the field
    // without losing them.
    if (!digitou_ && numeroAoEntrar_ == QString::number(proximo) && novo_) {
        edtnumero->setText(QString::number(proximo));
        numeroEscolhido_ = false;
        return;
    }
    const int n = numero();
    if (n <= 0)
        return;
    // A stored number reloads the list even if the user only passed through the box, so the screen
    // returns to what the database holds.
    if (montagemcompra::LerLista(*tr_, EmpresaAtual, n)) {
        mostrar(n);
        return;
    }
    const QString observacao = meobservacao_produto->toPlainText();
    itens_.clear();
    lida_.reset();
    novo_ = true;
    data_ = HojeEstacao();
    // Only a number beyond the next one needs confirming. With 15 as the next number, typing 20
    // asks first and a refusal puts 15 back as a proposal, while an unused 12 is accepted without
    // a question.
    if (n > proximo && !PerguntarCadastroNovo()) {
        edtnumero->setText(QString::number(proximo));
        numeroEscolhido_ = false;
    } else {
        edtnumero->setText(QString::number(n));
        numeroEscolhido_ = true;
    }
    meobservacao_produto->setPlainText(observacao);
    mostrarItens();
}

// Moves to the nearest stored number in the given direction. With 3, 5 and 9 stored and 9 in the
// box, "<" descending finds 5, and ">" ascending from 5 finds 9; "<=" stays on 9 if it exists. The
// sort must run away from the current number, or FIRST 1 would return the far end of the table.
// When nothing is found the screen stays as it is.
void Tfrmmov_orcamento_montagem_compras::passo(const QString& comparacao, bool decrescente)
{
    tr_->ensureActive();
    // The comparison and the direction are the program's own constants.
    db::Query q(*tr_, QStringLiteral("SELECT FIRST 1 NUMERO FROM ORCAMENTO_COMPRA_MONTAGEM WHERE EMPRESA = :EMPRESA "
                                     "AND NUMERO %1 :NUMERO ORDER BY NUMERO %2")
                          .arg(comparacao, decrescente ? QStringLiteral("DESC") : QStringLiteral("ASC")));
    compras::Chave(q, EmpresaAtual, numero());
    q.open();
    if (!q.isEmpty())
        mostrar(q.field(0).asInt());
    edtnumero->setFocus();
    edtnumero->selectAll();
}

void Tfrmmov_orcamento_montagem_compras::pesquisar()
{
    PedidoPesquisa p;
    p.modo = QStringLiteral("n");
    RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_orcamento_montagem_compras"));
    if (r.escolheu())
        mostrar(r.codigo);
}

// Replaces itens_ with the result of a new search, in memory only; the stored list does not change
// until gravar runs. The question is worded differently when there are items that would be lost.
void Tfrmmov_orcamento_montagem_compras::filtrar()
{
    pcitens->setCurrentIndex(0);
    const montagemcompra::Filtro f = filtro();
    // On a refusal the cursor goes to the initial date if that one is missing or invalid,
    // otherwise to the final date.
    if (const auto recusa = montagemcompra::RecusaFiltro(f)) {
        MensagemAtencao(*recusa);
        (f.dataInicial.isValid() ? edtdata_final : edtdata_inicial)->setFocus();
        return;
    }
    if (!Confirmar(itens_.isEmpty()
                       ? QStringLiteral("Deseja realmente filtrar os orçamento de montagem?")
                       : QStringLiteral("Deseja excluir todos os orçamentos de montagem já filtrados e incluir novamente?")))
        return;
    EscopoProgresso progresso(QStringLiteral("Filtrando os orçamentos de montagem"));
    tr_->ensureActive();
    itens_ = montagemcompra::FiltrarMontagens(*tr_, EmpresaAtual, f);
    mostrarItens();
}

// Returns false when nothing was stored, so that imprimir can stop. The two methods call each
// other, and the flags break the circle: gravar(true) prints with imprimir(false), and
// imprimir(true) saves with gravar(false).
bool Tfrmmov_orcamento_montagem_compras::gravar(bool imprimirDepois)
{
    const montagemcompra::Lista l = lista();
    if (const auto recusa = montagemcompra::RecusaFiltro(l.filtro)) {
        MensagemAtencao(*recusa);
        (l.filtro.dataInicial.isValid() ? edtdata_final : edtdata_inicial)->setFocus();
        return false;
    }
    const bool eraNovo = novo_;
    int n = 0;
    try {
        // lida_ goes along as the list this screen last saw, empty for a new one. A refusal
        // arrives as ErroRecusa and leads to a reload; other exceptions are not caught here and
        // leave the screen's flags as they were.
        n = montagemcompra::GravarLista(dm->Interbase, EmpresaAtual, l, novo_, numeroEscolhido_, itens_, lida_);
    } catch (const ErroRecusa& e) {
        // Another station changed or deleted the list: what is stored now is shown.
        MensagemAtencao(e.mensagem());
        mostrar(l.numero);
        return false;
    }
    // What was just saved becomes the last known state, with the number returned by the save
    // rather than the one typed, so a second save from this screen starts from the right basis.
    lida_ = l;
    lida_->numero = n;
    // The log entry identifies the list by its date range and number, for example "01/03/2024 à
    // 31/03/2024 ( 7 )".
    const QString referencia = edtdata_inicial->text() + QStringLiteral(" à ") + edtdata_final->text() +
                               QStringLiteral(" ( %1 )").arg(n);
    GravarLogSistema(UsuarioAtual, TelaAtual, referencia, eraNovo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     QString());
    edtnumero->setText(QString::number(n));
    novo_ = false;
    numeroEscolhido_ = true;
    if (imprimirDepois) {
        imprimir(false);
        // Must come after printing, because imprimir takes the number from the box and limpar
        // replaces it with the next proposal.
        limpar();
    }
    return true;
}

// A new list has nothing stored to delete, so that case only clears the screen and tells the user.
// For a loaded list the record is read again first, since another station may have deleted it
// meanwhile.
void Tfrmmov_orcamento_montagem_compras::excluir()
{
    if (novo_) {
        limpar();
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        return;
    }
    tr_->ensureActive();
    const int n = numero();
    if (!montagemcompra::LerLista(*tr_, EmpresaAtual, n)) {
        MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
        edtdata_inicial->setFocus();
        return;
    }
    if (!Confirmar(QStringLiteral("Confirma a exclusão permanente do registro?")))
        return;
    montagemcompra::ExcluirLista(dm->Interbase, EmpresaAtual, n);
    // Written before limpar, which empties the date fields this text is built from.
    GravarLogSistema(UsuarioAtual, TelaAtual,
                     edtdata_inicial->text() + QStringLiteral(" à ") + edtdata_final->text() + QStringLiteral(" ( %1 )").arg(n),
                     QStringLiteral("Exclusão"), QString());
    limpar();
}

void Tfrmmov_orcamento_montagem_compras::imprimir(bool gravarAntes)
{
    if (gravarAntes && !gravar(false))
        return;
    // The print call below takes no arguments, so the list number is left in this global
    // beforehand.
    NumeroDocumento = numero();
    if (!Confirmar(QStringLiteral("Desejas imprimir o orçamento de compras por montagem?")))
        return;
    RestaurarTelaAtiva restaurar{windowTitle()};
    PerguntarDestinoRelatorio(false, false, this);
    Tfrmimprimir_dos hub(this);
    hub.btnorcamento_compra_montagemClick();
}

// Watches the number box to learn whether the user typed in it, and turns typed observations into
// capitals. Number box events are only observed and still go on to the base class.
bool Tfrmmov_orcamento_montagem_compras::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == edtnumero) {
        if (evento->type() == QEvent::FocusIn) {
            numeroAoEntrar_ = edtnumero->text().trimmed();
            digitou_ = false;
        } else if (evento->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(evento)->key();
            // Enter, Tab and the up and down arrows merely move through the screen. Every other
            // key counts as typing, even one that leaves the text unchanged.
            if (k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Up && k != Qt::Key_Down)
                digitou_ = true;
        } else if (evento->type() == QEvent::FocusOut) {
            saiuNumero();
        }
    }
    if (objeto == meobservacao_produto && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const QString t = k->text();
        // Only keys whose text changes in upper case are replaced: "ç" goes in as "Ç" and the
        // original event is swallowed, or the letter would appear twice. Backspace, Enter and
        // capitals compare equal and follow the normal path.
        if (!t.isEmpty() && t != t.toUpper()) {
            meobservacao_produto->insertPlainText(MaiusculasComAcentos(t));
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
