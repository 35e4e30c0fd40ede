/*
 * Builds and drives the screens that pick sales documents to import: one filters by document
 * number or by period and customer, marks rows in a grid, then imports. The free functions create
 * the widget groups and hold the behaviour; TfrmPickerDocumento keeps their pointers and passes
 * its own methods in as callbacks. A filter runs through listaPicker_, which returns an error text
 * or nothing, and on success the grid is redrawn from the list. Searches talk to other forms
 * through globals such as CodigoSelecionado and TextoPesquisa, which are set before the form opens
 * and read right after. A screen calls montarGrupos, creates dbitens, then calls montarBarra,
 * since the last wires pointers made by the first two.
 */
#include "invoice_flow/picker_importacao.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/record_set.h"
#include "platform/os/numbers.h"
#include "platform/ui/table_model.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "platform/ui/screen.h"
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
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

// A largura of 0 sets no maximum, so the layout can stretch the field; the name columns of both
// groups rely on this.
QLineEdit* CampoPicker(QWidget* pai, const char* nome, int largura, bool leitura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (largura)
        e->setMaximumWidth(largura);
    e->setReadOnly(leitura);
    return e;
}

// Looks the typed code up in a short transaction of its own and gives the outcome to
// CodigoDigitadoNoCampo, whose answer it returns. Only the trade name is written here, and it is
// blanked when no customer matches, so a previous customer's name does not linger.
bool LerClientePicker(QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT NOME, FANTASIA FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    // The leading "0" turns an empty field into 0 and leaves a number as it is: "12" becomes
    // "012", still 12 in base ten. Text that is not a number also gives 0, because toInt returns 0
    // on failure.
    q.setInt(QStringLiteral("C"), (QStringLiteral("0") + codigo->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    // An empty optional means the code does not exist, which keeps it distinct from a customer
    // stored with a blank name. The values are copied out before the commit, while the query is
    // still open.
    const std::optional<QString> encontrado = achou ? std::optional<QString>(q.field(0).asString()) : std::nullopt;
    fantasia->setText(achou ? q.field(1).asString() : QString());
    tr.commit();
    return CodigoDigitadoNoCampo(codigo, nome, QStringLiteral("Cliente"), encontrado);
}

// Opens the customer search with the typed name as its starting text and takes the choice back
// through CodigoSelecionado. The index globals are cleared at the end so that they do not carry
// over into the next search.
void PesquisarClientePicker(QWidget* tela, QLineEdit* codigo, QLineEdit* nome, QLineEdit* fantasia)
{
    IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
    IndicePesquisaAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
    ModoPesquisa = QStringLiteral("n");
    TextoPesquisa = nome->text();
    // Zeroed beforehand so that leaving the search without a choice can be recognised; otherwise
    // the code from an earlier search would be taken as the answer.
    CodigoSelecionado = 0;
    FiltroPesquisa.limpar();
    AbrirFormulario(QStringLiteral("Tfrmcons_cliente"), nullptr, true);
    TituloTelaAtiva = tela->windowTitle();
    if (CodigoSelecionado != 0) {
        codigo->setText(QString::number(CodigoSelecionado));
        // setText does not emit editingFinished, so the lookup that typing would have triggered is
        // called by hand.
        LerClientePicker(codigo, nome, fantasia);
        codigo->selectAll();
    }
    IndicePesquisaNome.clear();
    IndicePesquisaAlternativo.clear();
}

// Opens a registration form from the picker, then puts back the two globals that describe the
// active screen: the title is the picker's own, but the screen code is that of the sales invoice.
void AbrirCadastroPicker(QWidget* tela, const QString& classe)
{
    // ClienteAtual is reset only for the customer form; other classes open with it unchanged.
    if (classe == QLatin1String("Tfrmcad_cliente"))
        ClienteAtual = 0;
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = tela->windowTitle();
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
}

// Runs after the box has already toggled, so its state tells what is being asked: checked means
// unmark everything, unchecked means mark everything. The box starts unchecked with the unmark
// caption, so a first click checks it, unmarks the rows and changes the caption to the select one.
void MarcarTodosPicker(QCheckBox* caixa, const std::function<void(bool marcar)>& marcar,
                       const std::function<void()>& mostrar, QWidget* grade)
{
    const bool desmarcar = caixa->isChecked();
    if (!Confirmar(desmarcar ? QStringLiteral("Desejas Desmarcar Todos os Produtos Selecionados ?")
                             : QStringLiteral("Desejas Selecionar Todos os Produtos ?"))) {
        // The user declined, so the toggle is undone. setChecked does not emit clicked, so this
        // does not ask the question again.
        caixa->setChecked(!desmarcar);
        return;
    }
    marcar(!desmarcar);
    mostrar();
    grade->setFocus();
    caixa->setText(desmarcar ? kCaptionSelecionarPicker : kCaptionDesmarcarPicker);
}

QComboBox* CriarOpcaoPicker(QWidget* tela, QBoxLayout* raiz, const QString& rotulo)
{
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(rotulo, tela));
    auto* opcao = new QComboBox(tela);
    opcao->setObjectName(QStringLiteral("cbopcao"));
    // The order matters: montarGrupos shows the number group for index 0 and the period group for
    // index 1.
    opcao->addItems({QStringLiteral("Por Número"), QStringLiteral("Por Período")});
    topo->addWidget(opcao);
    topo->addStretch();
    raiz->addLayout(topo);
    return opcao;
}

// Lays the group out in two rows, headings above widgets. The document number's object name comes
// from the caller, since it differs between screens, while the customer fields are read-only and
// filled by LerDocumentoPicker.
GrupoNumeroPicker CriarGrupoNumeroPicker(QWidget* tela, QBoxLayout* raiz, const QString& titulo, const QString& rotulo,
                                         const char* nomeCampo)
{
    GrupoNumeroPicker g;
    g.grupo = new QGroupBox(titulo, tela);
    auto* l = new QGridLayout(g.grupo);
    g.numero = CampoPicker(g.grupo, nomeCampo, 90);
    g.pesquisa = new QPushButton(QStringLiteral("..."), g.grupo);
    g.pesquisa->setMaximumWidth(28);
    g.filtrar = new QPushButton(QStringLiteral("Filtrar"), g.grupo);
    g.cliente = CampoPicker(g.grupo, "edtcliente_numero", 70, true);
    g.nome = CampoPicker(g.grupo, "edtnome_numero", 0, true);
    g.fantasia = CampoPicker(g.grupo, "edtfantasia_numero", 200, true);
    l->addWidget(new QLabel(rotulo, g.grupo), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), g.grupo), 0, 4);
    l->addWidget(new QLabel(QStringLiteral("Nome Fantasia"), g.grupo), 0, 5);
    int coluna = 0;
    // The list order gives the column: numero is 0, nome 4 and fantasia 5, which is where the
    // headings above were placed. Inserting a widget means moving those headings too.
    for (QWidget* w : std::initializer_list<QWidget*>{g.numero, g.pesquisa, g.filtrar, g.cliente, g.nome, g.fantasia})
        l->addWidget(w, 1, coluna++);
    raiz->addWidget(g.grupo);
    return g;
}

// Builds the period group and also wires its customer field: leaving it looks the code up, F4
// searches and F3 opens the customer registration. The "Filtrar" button is left for
// LigarAcoesPicker to connect.
GrupoPeriodoPicker CriarGrupoPeriodoPicker(ui::Screen* tela, QBoxLayout* raiz, const QString& titulo)
{
    GrupoPeriodoPicker g;
    g.grupo = new QGroupBox(titulo, tela);
    auto* l = new QGridLayout(g.grupo);
    g.dataInicial = CampoPicker(g.grupo, "edtdata_inicial", 95);
    g.dataFinal = CampoPicker(g.grupo, "edtdata_final", 95);
    // With this mask an untouched field reads as "//" rather than as empty text, which
    // FiltrarPeriodoPicker parses into an invalid date.
    g.dataInicial->setInputMask(QStringLiteral("99/99/9999"));
    g.dataFinal->setInputMask(QStringLiteral("99/99/9999"));
    g.cliente = CampoPicker(g.grupo, "edtcliente", 70);
    g.pesquisa = new QPushButton(QStringLiteral("..."), g.grupo);
    g.pesquisa->setMaximumWidth(28);
    g.nome = CampoPicker(g.grupo, "edtnome_cliente", 0, true);
    g.fantasia = CampoPicker(g.grupo, "edtfantasia_cliente", 200, true);
    g.filtrar = new QPushButton(QStringLiteral("Filtrar"), g.grupo);
    l->addWidget(new QLabel(QStringLiteral("Data Inicial"), g.grupo), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Data Final"), g.grupo), 0, 1);
    l->addWidget(new QLabel(QStringLiteral("Cliente"), g.grupo), 0, 2);
    int coluna = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{g.dataInicial, g.dataFinal, g.cliente, g.pesquisa, g.nome,
                                                      g.fantasia, g.filtrar})
        l->addWidget(w, 1, coluna++);
    raiz->addWidget(g.grupo);
    // The group is captured by value because the local g is gone when the lambda runs; the copy
    // holds pointers to widgets that the screen owns.
    auto pesquisar = [tela, g] { PesquisarClientePicker(tela, g.cliente, g.nome, g.fantasia); };
    QObject::connect(g.pesquisa, &QPushButton::clicked, tela, pesquisar);
    QObject::connect(g.cliente, &QLineEdit::editingFinished, tela,
                     [g] { LerClientePicker(g.cliente, g.nome, g.fantasia); });
    tela->keys().addAction({Qt::Key_F4, Qt::NoModifier, pesquisar, false, g.cliente});
    tela->keys().addAction({Qt::Key_F3, Qt::NoModifier,
                            [tela] { AbrirCadastroPicker(tela, QStringLiteral("Tfrmcad_cliente")); }, false, g.cliente});
    return g;
}

BarraPicker CriarBarraPicker(QWidget* tela, QBoxLayout* raiz)
{
    BarraPicker b;
    auto* l = new QHBoxLayout;
    // Unchecked with the unmark caption is the starting state that MarcarTodosPicker expects, and
    // LimparCamposPicker returns to it.
    b.marcar = new QCheckBox(kCaptionDesmarcarPicker, tela);
    b.marcar->setObjectName(QStringLiteral("ckmarcar"));
    l->addWidget(b.marcar);
    l->addStretch();
    b.importar = new QPushButton(QStringLiteral("Importar"), tela);
    b.limpar = new QPushButton(QStringLiteral("Limpar"), tela);
    b.sair = new QPushButton(QStringLiteral("Sair"), tela);
    for (auto* botao : {b.importar, b.limpar, b.sair})
        l->addWidget(botao);
    raiz->addLayout(l);
    QObject::connect(b.sair, &QPushButton::clicked, tela, &QWidget::close);
    ui::Screen::declareButtonRole(b.sair, ui::Screen::ButtonRole::ClosesWindow);
    return b;
}

void ConfigurarTeclasPicker(ui::Screen* tela, QCheckBox* marcar, QTableWidget* grade,
                            const std::function<void()>& marcarTodos)
{
    // clicked is used instead of toggled, so changes made by setChecked do not start the question.
    QObject::connect(marcar, &QCheckBox::clicked, tela, marcarTodos);
    tela->keys().addAction({Qt::Key_F7, Qt::NoModifier, [marcar, marcarTodos] {
                                if (!marcar->isVisible())
                                    return;
                                // F7 has to imitate a click in full: toggle the box first, since
                                // marcarTodos reads the new state, then call it, since setChecked
                                // alone does not emit clicked. While the box is hidden, before a
                                // list has been filtered, the key does nothing.
                                marcar->setChecked(!marcar->isChecked());
                                marcarTodos();
                            }});
    // Ctrl+Delete is bound to an empty action for the grid, so pressing it there changes no row.
    tela->keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, grade});
    tela->keys().setEnterAsTab(true);
    tela->keys().setArrowsMoveFocus(true);
    tela->keys().setEscapeCloses(true);
}

namespace {

// One row's cells, from its row of the list.
void preencherLinhaPicker(QTableWidget* grade, const db::RecordSet& lista, int linha,
                          std::span<const ColunaPicker> colunas, int editavel)
{
    // Fills or refreshes the cells of one row. A column without a field name is the mark column,
    // which shows a tick when REGISTRO_SELECIONADO is "2" and is blank for other values. Otherwise
    // casas decides the format: 0 or more gives a number with that many decimals, a negative value
    // gives the field's plain text.
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
        const ColunaPicker& coluna = colunas[c];
        QString texto;
        if (!coluna.campo) {
            texto = lista.fieldAt(linha, lista.fieldIndex(QStringLiteral("REGISTRO_SELECIONADO"))).asString() ==
                            QLatin1String("2")
                        ? QStringLiteral("✔")
                        : QString();
        } else {
            const db::Field f = lista.fieldAt(linha, lista.fieldIndex(QString::fromLatin1(coluna.campo)));
            texto = coluna.casas >= 0 ? os::formatNumber(f.asDouble(), coluna.casas) : f.asString();
        }
        auto* celula = grade->item(linha, c);
        // Existing items are reused on a redraw; a new one is created only for an empty cell, and
        // setItem hands its ownership to the grid.
        if (!celula)
            grade->setItem(linha, c, celula = new QTableWidgetItem);
        celula->setText(texto);
        // Only the column editavel keeps its editable flag. An index that matches no column, such
        // as -1, makes the whole row read-only.
        if (c != editavel)
            celula->setFlags(celula->flags() & ~Qt::ItemIsEditable);
    }
}

} // namespace

// Redraws a single row, for when one record changed and the rest of the grid is still right. The
// row must already exist in the grid, because only MostrarListaPicker sets the row count.
void MostrarLinhaPicker(QTableWidget* grade, const db::RecordSet& lista, int linha,
                        std::span<const ColunaPicker> colunas, int editavel, bool* mostrando)
{
    bool semMarca = false;
    // Changing cell text makes the grid emit its change signals, so the flag is true while the
    // code writes and a handler can tell this from the user's typing. The rollback restores the
    // earlier value, not simply false, even if filling throws. Without a flag from the caller, a
    // local one stands in.
    const QScopedValueRollback<bool> exibindo(mostrando ? *mostrando : semMarca, true);
    preencherLinhaPicker(grade, lista, linha, colunas, editavel);
}

void MostrarListaPicker(QTableWidget* grade, const db::RecordSet& lista, std::span<const ColunaPicker> colunas,
                        int editavel, bool* mostrando)
{
    bool semMarca = false;
    const QScopedValueRollback<bool> exibindo(mostrando ? *mostrando : semMarca, true);
    // Shrinking the count deletes the items of the surplus rows, so a shorter list leaves nothing
    // behind from a longer one.
    grade->setRowCount(lista.recordCount());
    for (int i = 0; i < grade->rowCount(); ++i)
        preencherLinhaPicker(grade, lista, i, colunas, editavel);
}

// Shows the customer of the document whose number was typed. An unknown number is erased along
// with the three customer fields, so the group never shows a number beside another document's
// customer.
void LerDocumentoPicker(const GrupoNumeroPicker& g, const QString& tabela)
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    tr.start();
    // A table name cannot be a bound value, so it is joined into the text; it must be an
    // identifier of a table with EMPRESA, NUMERO and CLIENTE. The outer join still finds a
    // document whose customer record is absent, with the names left empty.
    db::Query q(tr, QStringLiteral("SELECT D.NUMERO, D.CLIENTE, CL.NOME, CL.FANTASIA FROM ") + tabela +
                        QStringLiteral(" D LEFT OUTER JOIN CLIENTE CL ON (CL.EMPRESA = D.EMPRESA AND "
                                       "CL.CADASTRO = D.CLIENTE) WHERE D.EMPRESA = :E AND D.NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("N"), (QStringLiteral("0") + g.numero->text().trimmed()).toInt());
    q.open();
    const bool achou = !q.isEmpty();
    if (!achou)
        g.numero->clear();
    g.cliente->setText(achou ? q.field(1).asString() : QString());
    g.nome->setText(achou ? q.field(2).asString() : QString());
    g.fantasia->setText(achou ? q.field(3).asString() : QString());
}

// Same exchange through globals as the customer search, but started with no text. A chosen number
// is written to the field and looked up explicitly, because setText does not trigger
// editingFinished.
void PesquisarDocumentoPicker(QWidget* tela, const GrupoNumeroPicker& g, const QString& tabela, const QString& indice,
                              const QString& classe)
{
    IndicePesquisaNome = indice;
    ModoPesquisa = QStringLiteral("s");
    TextoPesquisa.clear();
    CodigoSelecionado = 0;
    AbrirFormulario(classe, nullptr, true);
    TituloTelaAtiva = tela->windowTitle();
    if (CodigoSelecionado != 0) {
        g.numero->setText(QString::number(CodigoSelecionado));
        LerDocumentoPicker(g, tabela);
    }
}

// Runs a filter under the progress bar. An empty text from filtrar means success; anything else is
// shown as a warning and the focus goes to the field at fault.
bool FiltrarListaPicker(const std::function<QString()>& filtrar, const std::function<QWidget*()>& foco)
{
    AbrirBarraProgresso(0, kMsgFiltrandoPicker, true);
    const QString msg = filtrar();
    // Closed before the result is examined, so the bar is not left open behind the warning.
    FecharBarraProgresso();
    if (msg.isEmpty())
        return true;
    MensagemAtencao(msg);
    // foco is asked only after a failure and must return a widget, as the result is used without a
    // null check.
    foco()->setFocus();
    return false;
}

namespace {
// Shared end of both filters. The mark-all box appears only once a filter has succeeded, which is
// also what enables F7.
bool mostrarFiltradaPicker(bool filtrada, const std::function<void()>& mostrar, QCheckBox* marcar, QTableWidget* grade)
{
    if (!filtrada)
        return false;
    mostrar();
    marcar->show();
    grade->setFocus();
    return true;
}
} // namespace

// Returns true when the list was filtered and shown. An empty number reaches filtrar as 0, and it
// is up to that callback to accept or refuse it with a message.
bool FiltrarNumeroPicker(QLineEdit* numero, const std::function<QString(int numero)>& filtrar,
                         const std::function<void()>& mostrar, QCheckBox* marcar, QTableWidget* grade)
{
    const int n = (QStringLiteral("0") + numero->text().trimmed()).toInt();
    return mostrarFiltradaPicker(FiltrarListaPicker([&] { return filtrar(n); }, [numero] { return numero; }), mostrar,
                                 marcar, grade);
}

bool FiltrarPeriodoPicker(const GrupoPeriodoPicker& g,
                          const std::function<QString(const QDate& inicial, const QDate& final_, int cliente)>& filtrar,
                          const std::function<void()>& mostrar, QCheckBox* marcar, QTableWidget* grade)
{
    // A customer left refused keeps what was typed: told again, it lists nothing.
    if (!SemCodigoRecusado(*g.grupo))
        return false;
    // Text that is not a real date, such as a blank mask or day 31 in February, becomes an invalid
    // QDate and is passed on as such. The filter callback receives it and decides what message to
    // return.
    const QDate inicial = QDate::fromString(g.dataInicial->text(), QStringLiteral("dd/MM/yyyy"));
    const QDate final_ = QDate::fromString(g.dataFinal->text(), QStringLiteral("dd/MM/yyyy"));
    const int cliente = (QStringLiteral("0") + g.cliente->text().trimmed()).toInt();
    return mostrarFiltradaPicker(
        FiltrarListaPicker([&] { return filtrar(inicial, final_, cliente); },
                           [&]() -> QWidget* {
                               // Picks the first field that can explain the refusal: the initial
                               // date if invalid, then the final date, and the customer when both
                               // dates are valid.
                               return !inicial.isValid() ? g.dataInicial : !final_.isValid() ? g.dataFinal : g.cliente;
                           }),
        mostrar, marcar, grade);
}

// Empties both groups and puts the mark-all box back to unchecked, with its first caption and
// hidden, so the next filtered list starts from a known state. The list and the grid are not
// touched here.
void LimparCamposPicker(const GrupoNumeroPicker& n, const GrupoPeriodoPicker& p, QCheckBox* marcar)
{
    for (QLineEdit* e : {n.numero, n.cliente, n.nome, n.fantasia, p.dataInicial, p.dataFinal, p.cliente, p.nome,
                         p.fantasia})
        e->clear();
    marcar->setChecked(false);
    marcar->setText(kCaptionDesmarcarPicker);
    marcar->hide();
}

QTableWidget* CriarGradePicker(QWidget* tela, const QStringList& cabecalhos, std::span<const int> larguras,
                               QAbstractItemView::EditTriggers edicao, const char* nome)
{
    auto* grade = new QTableWidget(0, static_cast<int>(cabecalhos.size()), tela);
    grade->setObjectName(QString::fromLatin1(nome));
    grade->setHorizontalHeaderLabels(cabecalhos);
    // Widths are applied from the left; columns beyond the end of larguras keep the default width.
    for (int c = 0; c < static_cast<int>(larguras.size()); ++c)
        grade->setColumnWidth(c, larguras[c]);
    grade->verticalHeader()->hide();
    grade->setEditTriggers(edicao);
    return grade;
}

// Installs the comma delegate for the whole grid and limits it to one column through setColumns. A
// second call would replace the first delegate, so only the last column given would be handled.
// The grid is the delegate's parent because setItemDelegate does not take ownership.
void ColunaDecimalPicker(QTableWidget* grade, int coluna)
{
    auto* virgula = new ui::DecimalCommaDelegate(grade);
    virgula->setColumns({coluna});
    grade->setItemDelegate(virgula);
}

// Connects the buttons, keys and number field to the callbacks in a. These are copied into the
// connections, so the caller may pass a temporary, as montarBarra does. The screen is the context
// object, which ends the connections when it is destroyed.
void LigarAcoesPicker(ui::Screen* tela, const GrupoNumeroPicker& n, const GrupoPeriodoPicker& p, const BarraPicker& b,
                      QTableWidget* grade, const AcoesPicker& a)
{
    QObject::connect(n.filtrar, &QPushButton::clicked, tela, a.filtrarNumero);
    // "Filtrar" of the period leaves the customer being typed first: one it
    // refuses there lists nothing, told once.
    QObject::connect(p.filtrar, &QPushButton::clicked, tela, [tela, botao = p.filtrar, f = a.filtrarPeriodo] {
        if (tela->leaveField(botao))
            f();
    });
    QObject::connect(n.pesquisa, &QPushButton::clicked, tela, a.pesquisar);
    QObject::connect(n.numero, &QLineEdit::editingFinished, tela, a.ler);
    QObject::connect(b.importar, &QPushButton::clicked, tela, a.importar);
    QObject::connect(b.limpar, &QPushButton::clicked, tela, a.limpar);
    tela->keys().addAction({Qt::Key_F4, Qt::NoModifier, a.pesquisar, false, n.numero});
    tela->keys().addAction(
        {Qt::Key_F3, Qt::NoModifier, [tela, cadastro = a.cadastro] { AbrirCadastroPicker(tela, cadastro); }, false,
         n.numero});
    ConfigurarTeclasPicker(tela, b.marcar, grade, a.marcarTodos);
}

// Only sets the title, publishes it as the active one and opens the company parameters. No widgets
// exist until montarGrupos and montarBarra are called.
TfrmPickerDocumento::TfrmPickerDocumento(const QString& nome, const QString& titulo, QWidget* parent)
    : ui::Screen(nome, parent)
{
    setWindowTitle(titulo);
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
}

TfrmPickerDocumento::~TfrmPickerDocumento() = default;

// Creates the choice box and both groups, then copies the group pointers into individual members.
// Both sets point to the same widgets, so a change through one is seen through the other.
void TfrmPickerDocumento::montarGrupos(QBoxLayout* raiz, const QString& opcao, const QString& tituloNumero,
                                       const QString& rotuloNumero, const char* campoNumero,
                                       const QString& tituloPeriodo)
{
    cbopcao = CriarOpcaoPicker(this, raiz, opcao);
    grupoNumero_ = CriarGrupoNumeroPicker(this, raiz, tituloNumero, rotuloNumero, campoNumero);
    gbnumero = grupoNumero_.grupo;
    edtcliente_numero = grupoNumero_.cliente;
    edtnome_numero = grupoNumero_.nome;
    edtfantasia_numero = grupoNumero_.fantasia;
    btnfiltrar_numero = grupoNumero_.filtrar;
    grupoPeriodo_ = CriarGrupoPeriodoPicker(this, raiz, tituloPeriodo);
    gbperiodo = grupoPeriodo_.grupo;
    edtdata_inicial = grupoPeriodo_.dataInicial;
    edtdata_final = grupoPeriodo_.dataFinal;
    edtcliente = grupoPeriodo_.cliente;
    edtnome_cliente = grupoPeriodo_.nome;
    edtfantasia_cliente = grupoPeriodo_.fantasia;
    btnfiltrar_periodo = grupoPeriodo_.filtrar;
    // The choice shows its group and puts the cursor in its first field.
    connect(cbopcao, &QComboBox::currentIndexChanged, this, [this](int i) {
        gbnumero->setVisible(i == 0);
        gbperiodo->setVisible(i == 1);
        if (i == 0)
            grupoNumero_.numero->setFocus();
        else if (i == 1)
            edtdata_inicial->setFocus();
    });
}

// Must come after montarGrupos and after dbitens is created, because the pointers are handed over
// by value and setting them later would not reach the connections.
void TfrmPickerDocumento::montarBarra(QBoxLayout* raiz, const DocumentoPicker& documento)
{
    documento_ = documento;
    const BarraPicker barra = CriarBarraPicker(this, raiz);
    ckmarcar = barra.marcar;
    btnImportar = barra.importar;
    btnLimpar = barra.limpar;
    btnSair = barra.sair;
    // The callbacks are matched by position: filter by number, filter by period, search, read,
    // import, clear, mark all, then the registration class. Most share one signature, so swapping
    // two would still compile and wire the wrong button. The search lambda reads documento_ when
    // it runs, while cadastro is copied now.
    LigarAcoesPicker(this, grupoNumero_, grupoPeriodo_, barra, dbitens,
                     {[this] { FiltrarNumero(); }, [this] { FiltrarPeriodo(); },
                      [this] {
                          PesquisarDocumentoPicker(this, grupoNumero_, documento_.tabela, documento_.indice,
                                                   documento_.consulta);
                      },
                      [this] { lerDocumento(); }, [this] { btnImportarClick(); },
                      [this] { btnLimparClick(); }, [this] { MarcarTodosClick(); }, documento_.cadastro});
}

void TfrmPickerDocumento::lerDocumento()
{
    LerDocumentoPicker(grupoNumero_, documento_.tabela);
}

// listaPicker_ must be set before the user can filter, as it is used directly. The outcome is
// dropped here, whereas FiltrarPeriodo returns it to its caller.
void TfrmPickerDocumento::FiltrarNumero()
{
    FiltrarNumeroPicker(grupoNumero_.numero, [this](int numero) { return listaPicker_->FiltrarPorNumero(numero); },
                        [this] { mostrarLista(); }, ckmarcar, dbitens);
}

bool TfrmPickerDocumento::FiltrarPeriodo()
{
    return FiltrarPeriodoPicker(
        grupoPeriodo_,
        [this](const QDate& inicial, const QDate& final_, int cliente) {
            return listaPicker_->FiltrarPorPeriodo(inicial, final_, cliente);
        },
        [this] { mostrarLista(); }, ckmarcar, dbitens);
}

// The marks are changed in the list and the grid is then redrawn from it, so the list stays the
// source of what is selected.
void TfrmPickerDocumento::MarcarTodosClick()
{
    MarcarTodosPicker(ckmarcar, [this](bool marcar) { listaPicker_->MarcarTodos(marcar); }, [this] { mostrarLista(); },
                      dbitens);
}
