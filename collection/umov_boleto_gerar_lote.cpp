/*
 * Shows the boletos of one bank account, lets the user mark titles and generate a batch from them,
 * and prints the list. The account picked in escolherOutraConta, the chosen list and the
 * structured filter are kept in conta_, escolha_ and filtro_, and CarregarLista reads all three,
 * so they have to be set before it runs. The rows go into the in-memory table tbboletos, which the
 * grid, the marking, the batch generation and the report all share. Grid rows count from 0 and
 * table records from 1, so the handlers convert between them. The report builder takes its title
 * and heading lines from globals that btnimprimirClick fills first.
 */
#include "collection/umov_boleto_gerar_lote.h"
#include "platform/ui/screen.h"

#include "collection/emissao_boleto.h"
#include "collection/recusas_boleto.h"
#include "collection/umov_gerar_lote_boleto_bancario_filtro.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/report/preview.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/udm.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grid shows a tick in the last column for the selected titles.
class ModeloBoletos : public ui::DataTableModel {
public:
    using ui::DataTableModel::DataTableModel;
    // Finds the tick column by position, so SELECIONA_REGISTRO has to stay the last entry given to
    // setColumns. The value "2" means marked; anything else, null included, shows no icon.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() == columns().size() - 1) {
            const bool marcado = value(index.row(), QStringLiteral("SELECIONA_REGISTRO")).toString() == QLatin1String("2");
            if (role == Qt::DecorationRole)
                return marcado ? QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton) : QVariant();
            // Without the empty text the cell would show the raw "2" beside the icon. Roles other
            // than these two still go to the base class.
            if (role == Qt::DisplayRole)
                return QVariant();
        }
        return ui::DataTableModel::data(index, role);
    }
};

// Builds a display-only field that Tab and the mouse skip. A largura of 0 sets no maximum, so the
// field can grow with the layout, as the account description does.
QLineEdit* campoLeitura(QWidget* pai, const char* nome, int largura)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (largura)
        e->setMaximumWidth(largura);
    return e;
}

} // namespace

Tfrmmov_boleto_gerar_lote::Tfrmmov_boleto_gerar_lote(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_boleto_gerar_lote"), parent)
{
    setWindowTitle(QStringLiteral("Gerar Lotes de Boletos..."));
    // TituloTelaAtiva is shared outside this window, so the handlers that open other windows write
    // this title back afterwards.
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    // The table has to exist and have its columns before the model below takes a reference to it.
    tbboletos = std::make_unique<db::MemoryTable>();
    CriarTabelaBoletosLote(*tbboletos);

    // Kept as a replaceable callable: escolherOutraConta tests that it is set and takes 0 as "no
    // account chosen". The search is limited to accounts with both boleto flags equal to "2".
    escolherConta = [this] {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CONTA");
        pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("GERA_BOLETO_BANCARIO"), QStringLiteral("="),
                                                    QStringLiteral("2")}
                                << CondicaoPesquisa{QStringLiteral("GERA_LOTE_COBRANCA_BOLETO"), QStringLiteral("="),
                                                    QStringLiteral("2")};
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conta_corrente"), nullptr, true); });
        return r.escolheu() ? r.codigo : 0;
    };
    // Fills f from the dialog and returns whether it holds any condition. The dialog's result code
    // is not looked at; an empty filter alone means there is nothing to apply.
    abrirFiltro = [this](FiltroPesquisaEstruturado& f) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        Tfrmmov_gerar_lote_boleto_bancario_filtro dialogo(this);
        ui::dialogService().execDialog(dialogo);
        f = dialogo.filtro();
        return !f.vazio();
    };

    auto* raiz = new QVBoxLayout(this);
    auto* contaBox = new QGridLayout;
    edtconta = campoLeitura(this, "edtconta", 80);
    edtdescricao_conta = campoLeitura(this, "edtdescricao_conta", 0);
    edtagencia = campoLeitura(this, "edtagencia", 110);
    edtnumero_conta = campoLeitura(this, "edtnumero_conta", 140);
    contaBox->addWidget(new QLabel(QStringLiteral("Conta"), this), 0, 0);
    contaBox->addWidget(new QLabel(QStringLiteral("Descrição da Conta Bancária"), this), 0, 1);
    contaBox->addWidget(new QLabel(QStringLiteral("Agência"), this), 0, 2);
    contaBox->addWidget(new QLabel(QStringLiteral("Nº Conta"), this), 0, 3);
    contaBox->addWidget(edtconta, 1, 0);
    contaBox->addWidget(edtdescricao_conta, 1, 1);
    contaBox->addWidget(edtagencia, 1, 2);
    contaBox->addWidget(edtnumero_conta, 1, 3);
    contaBox->setColumnStretch(1, 1);
    raiz->addLayout(contaBox);

    dbcontas_receber = new QTableView(this);
    dbcontas_receber->setObjectName(QStringLiteral("dbcontas_receber"));
    modelo = new ModeloBoletos(*tbboletos, this);
    // DataTableModel matches these entries to tbboletos by field name. New columns go before
    // SELECIONA_REGISTRO, because ModeloBoletos::data treats the last one as the tick.
    modelo->setColumns({{QStringLiteral("DOCUMENTO"), QStringLiteral("Doc."), 40},
                        {QStringLiteral("NUMERO"), QStringLiteral("Número"), 70},
                        {QStringLiteral("SEQ"), QStringLiteral("Parc."), 45},
                        {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 85},
                        {QStringLiteral("VENCIMENTO"), QStringLiteral("Vencimento"), 85},
                        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00")},
                        {QStringLiteral("CLIENTE"), QStringLiteral("Código"), 60},
                        {QStringLiteral("NOME"), QStringLiteral("Razão Social / Nome do Cliente"), 330},
                        {QStringLiteral("BOLETO_NUMERO"), QStringLiteral("Nº Boleto"), 80},
                        {QStringLiteral("BOLETO_LOTE"), QStringLiteral("Nº Lote"), 65},
                        {QStringLiteral("SELECIONA_REGISTRO"), QStringLiteral(" "), 30}});
    dbcontas_receber->setModel(modelo);
    modelo->setupView(dbcontas_receber);
    dbcontas_receber->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbcontas_receber->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid never edits cells itself; a mark changes only through SelecionarTitulo, which
    // refuses titles that already have a batch.
    dbcontas_receber->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the buttons.
    dbcontas_receber->setTabKeyNavigation(false);
    dbcontas_receber->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: black; color: white; }"));
    dbcontas_receber->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(dbcontas_receber, 1);

    auto* totais = new QGridLayout;
    lbenviados = new QLabel(this);
    lbenviados->setObjectName(QStringLiteral("lbenviados"));
    edttotal_enviado = campoLeitura(this, "edttotal_enviado", 130);
    edttotal_pendente = campoLeitura(this, "edttotal_pendente", 130);
    for (QLineEdit* e : {edttotal_enviado, edttotal_pendente})
        e->setAlignment(Qt::AlignRight);
    totais->addWidget(lbenviados, 0, 0, Qt::AlignRight);
    totais->addWidget(edttotal_enviado, 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total dos Boletos Pendentes ==>"), this), 1, 0, Qt::AlignRight);
    totais->addWidget(edttotal_pendente, 1, 1);
    totais->setColumnStretch(0, 1);

    auto* opcoes = new QGroupBox(this);
    auto* ol = new QVBoxLayout(opcoes);
    // The three buttons share opcoes as parent, which makes them mutually exclusive without a
    // button group.
    rbpendentes = new QRadioButton(QStringLiteral("( F7 ) Filtrar os Boletos Pendentes"), opcoes);
    rbpendentes->setObjectName(QStringLiteral("rbpendentes"));
    rbgerados = new QRadioButton(QStringLiteral("( F8 ) Filtrar os Boletos Gerados"), opcoes);
    rbgerados->setObjectName(QStringLiteral("rbgerados"));
    rbtodos = new QRadioButton(QStringLiteral("( F9 ) Filtrar Todos os Boletos Bancários"), opcoes);
    rbtodos->setObjectName(QStringLiteral("rbtodos"));
    for (QRadioButton* r : {rbpendentes, rbgerados, rbtodos})
        ol->addWidget(r);
    lbsessenta_dias = new QLabel(QStringLiteral("Listando os boletos gerados nos ultimos 60 dias."), this);
    lbsessenta_dias->setObjectName(QStringLiteral("lbsessenta_dias"));
    lbsessenta_dias->setVisible(false);
    auto* meio = new QHBoxLayout;
    auto* esquerda = new QVBoxLayout;
    esquerda->addWidget(opcoes);
    esquerda->addWidget(lbsessenta_dias);
    esquerda->addWidget(new QLabel(QStringLiteral("( F11 ) Selecionar outra Conta Bancária"), this));
    meio->addLayout(esquerda);
    meio->addLayout(totais, 1);
    raiz->addLayout(meio);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btngerar = new QPushButton(QStringLiteral("Gerar"), this);
    btngerar->setObjectName(QStringLiteral("btngerar"));
    btnfiltro = new QPushButton(QStringLiteral("Filtro"), this);
    btnfiltro->setObjectName(QStringLiteral("btnfiltro"));
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnimprimir->setObjectName(QStringLiteral("btnimprimir"));
    btnlimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnlimpar->setObjectName(QStringLiteral("btnlimpar"));
    btnsair = new QPushButton(QStringLiteral("Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    // Enter is set up below to move the focus like Tab; an auto-default button in a dialog would
    // take that key as a click.
    for (QPushButton* b : {btngerar, btnfiltro, btnimprimir, btnlimpar, btnsair}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);

    // clicked is used rather than toggled because setChecked does not emit it. The setChecked
    // calls in selecionarEscolha therefore cannot start a second load.
    connect(rbpendentes, &QRadioButton::clicked, this, [this] { selecionarEscolha(EscolhaBoletos::Pendentes); });
    connect(rbgerados, &QRadioButton::clicked, this, [this] { selecionarEscolha(EscolhaBoletos::Gerados); });
    connect(rbtodos, &QRadioButton::clicked, this, [this] { selecionarEscolha(EscolhaBoletos::Todos); });
    connect(dbcontas_receber, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // SelecionarTitulo works on the model's current row, so the row under the double click is
        // made current first.
        modelo->setCurrentRow(i.row());
        SelecionarTitulo();
    });
    // For a scroll area this signal gives the position in viewport coordinates, hence the mapping
    // through viewport() and not through the view itself.
    connect(dbcontas_receber, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Selecionar o Título..."), this, [this] { SelecionarTitulo(); });
        menu.exec(dbcontas_receber->viewport()->mapToGlobal(p));
    });
    // Keeps the model's current row in step when the user moves with the keyboard or clicks. It
    // has to come after setModel, which installs the selection model being connected here. An
    // invalid index, as after the rows are reset, is ignored.
    connect(dbcontas_receber->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid())
                    modelo->setCurrentRow(atual.row());
            });
    connect(btngerar, &QPushButton::clicked, this, [this] { btngerarClick(); });
    connect(btnfiltro, &QPushButton::clicked, this, [this] { btnfiltroClick(); });
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnlimpar, &QPushButton::clicked, this, [this] { btnlimparClick(); });
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);

    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // F7, F8 and F9 call the same method as the radio buttons, so key and mouse lead to the same
    // state and the same load.
    keys().addAction({Qt::Key_F7, Qt::NoModifier, [this] { selecionarEscolha(EscolhaBoletos::Pendentes); }});
    keys().addAction({Qt::Key_F8, Qt::NoModifier, [this] { selecionarEscolha(EscolhaBoletos::Gerados); }});
    keys().addAction({Qt::Key_F9, Qt::NoModifier, [this] { selecionarEscolha(EscolhaBoletos::Todos); }});
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { escolherOutraConta(); }});
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    // Space selects in the grid, as a double click does.
    keys().addAction({Qt::Key_Space, Qt::NoModifier, [this] { SelecionarTitulo(); }, false, dbcontas_receber});
    // Ctrl+Delete does nothing in the grid.
    keys().addAction({Qt::Key_Delete, Qt::ControlModifier, [] {}, false, dbcontas_receber});
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    resize(1100, 640);
}

// Defined here, where db::MemoryTable is a complete type, as the unique_ptr holding tbboletos
// needs in order to delete it.
Tfrmmov_boleto_gerar_lote::~Tfrmmov_boleto_gerar_lote() = default;

// Writes today's date into the label of the sent total, then asks for the account. Nothing is
// listed before an account is chosen.
void Tfrmmov_boleto_gerar_lote::screenShown()
{
    lbenviados->setText(QStringLiteral("Total dos Boletos Enviados no Dia ") +
                        HojeEstacao().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ==>"));
    escolherOutraConta();
}

// Runs when the window is shown and on F11. Without a choice the window closes, also when an
// account was already open; with one, the pending boletos of the new account are loaded.
void Tfrmmov_boleto_gerar_lote::escolherOutraConta()
{
    const int escolhida = escolherConta ? escolherConta() : 0;
    TituloTelaAtiva = windowTitle();
    if (escolhida == 0) {
        // Posted: on show the window's own loop has not started yet.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    conta_ = escolhida;
    // The filter belonged to the previous account's list. It is cleared before selecionarEscolha,
    // which loads at once with whatever filtro_ holds.
    filtro_.limpar();
    selecionarEscolha(EscolhaBoletos::Pendentes);
}

// Copies the account's data into the heading fields and returns whether it exists for the current
// company. If no row is found the fields keep their old text, and CarregarLista clears them.
bool Tfrmmov_boleto_gerar_lote::lerConta()
{
    db::Transaction tr(dm->Interbase, db::readCommitted());
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, DESCRICAO, CODIGO_AGENCIA_BOLETO, NUMERO_CONTA_BOLETO FROM CONTA "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), conta_);
    q.open();
    const bool existe = !q.isEmpty();
    if (existe) {
        edtconta->setText(q.field(0).asString());
        edtdescricao_conta->setText(q.field(1).asString());
        edtagencia->setText(q.field(2).asString());
        edtnumero_conta->setText(q.field(3).asString());
    }
    // Reached with or without a row, so the read transaction is closed on both paths.
    tr.commit();
    return existe;
}

// Common entry for the radio buttons, the function keys, "Limpar" and a new account. It brings the
// buttons in line with the choice, gives filtro_ a default window where one is needed, and loads.
void Tfrmmov_boleto_gerar_lote::selecionarEscolha(EscolhaBoletos escolha)
{
    escolha_ = escolha;
    // Needed for the key shortcuts, which do not touch the buttons. Qt ignores setChecked(false)
    // on the checked button of an exclusive set; the single call that passes true does the switch.
    rbpendentes->setChecked(escolha == EscolhaBoletos::Pendentes);
    rbgerados->setChecked(escolha == EscolhaBoletos::Gerados);
    rbtodos->setChecked(escolha == EscolhaBoletos::Todos);
    lbsessenta_dias->setVisible(escolha != EscolhaBoletos::Pendentes);
    // The sent and all lists start with the last two months; the window then
    // stays until "Limpar", the filter or another account.
    if (escolha != EscolhaBoletos::Pendentes && filtro_.vazio())
        filtro_ = JanelaSessentaDias(HojeEstacao(), escolha == EscolhaBoletos::Gerados);
    CarregarLista();
}

// Reloads the heading, both totals and the grid from conta_, escolha_ and filtro_. The account is
// read again on every load, and if it is no longer found the method stops before the totals and
// the list are touched.
void Tfrmmov_boleto_gerar_lote::CarregarLista()
{
    if (!lerConta()) {
        for (QLineEdit* e : {edtconta, edtdescricao_conta, edtagencia, edtnumero_conta})
            e->clear();
        MensagemAtencao(QStringLiteral("Conta Bancária Não Informado ou Inválido. Verifique..."));
        return;
    }
    // Only pending titles can go into a batch. btngerarClick repeats this test on its own.
    btngerar->setEnabled(escolha_ == EscolhaBoletos::Pendentes);
    AbrirBarraProgresso(0, QStringLiteral("Filtrando os Dados. Aguarde..."));
    db::Transaction tr(dm->Interbase, db::readCommitted());
    // The totals get neither escolha_ nor filtro_, so they cover the whole account and need not
    // match the sum of the rows in the grid.
    const TotaisBoletosLote totais = TotaisBoletos(tr, EmpresaAtual, conta_, HojeEstacao());
    edttotal_enviado->setText(os::formatNumber(totais.enviadosHoje, 2));
    edttotal_pendente->setText(os::formatNumber(totais.pendentes, 2));
    CarregarBoletosLote(tr, EmpresaAtual, conta_, escolha_, filtro_, *tbboletos);
    tr.commit();
    // The list is in: no wait before the window closes.
    if (frmbarra_progresso)
        frmbarra_progresso->fechar();
    if (modelo->rowCount() > 0) {
        dbcontas_receber->selectRow(0);
        // Set directly as well, since currentRowChanged fires only when the view's current row
        // really changes.
        modelo->setCurrentRow(0);
    }
    // Space is bound to the grid, so the user can mark titles straight after a load.
    dbcontas_receber->setFocus();
}

// Switches the mark of the current title on or off, for the double click, the context menu and
// Space alike. The mark lives only in tbboletos; nothing is written to the database here.
void Tfrmmov_boleto_gerar_lote::SelecionarTitulo()
{
    const int linha = modelo->currentRow();
    if (tbboletos->recordCount() == 0 || linha < 0) {
        MensagemAtencao(QStringLiteral("Não Existem Títulos a serem Selecionados. Verifique..."));
        return;
    }
    // Grid row 0 is record 1. This holds only while the table shows the same rows as the grid,
    // which is why btnimprimirClick removes its filter at the end.
    tbboletos->setRecNo(linha + 1);
    // Null and 0 both count as having no batch. A title with, say, batch 15 is refused.
    if (!tbboletos->field(QStringLiteral("BOLETO_LOTE")).isNull() &&
        tbboletos->field(QStringLiteral("BOLETO_LOTE")).asInt() != 0) {
        MensagemAtencao(QStringLiteral("Esse Título já Possuí um Lote. Impossível Selecionar o Registro"));
        return;
    }
    const bool marcado = tbboletos->field(QStringLiteral("SELECIONA_REGISTRO")).asString() == QLatin1String("2");
    tbboletos->edit();
    // A marked title goes back to an empty string and any other value becomes "2", so a second
    // call undoes the first.
    tbboletos->field(QStringLiteral("SELECIONA_REGISTRO")).setValue(marcado ? QString() : QStringLiteral("2"));
    tbboletos->post();
    // ModeloBoletos::data works out the tick when the cell is painted, so a repaint is enough to
    // show the change.
    dbcontas_receber->viewport()->update();
}

// Checks the list and the account's sending folder, asks for confirmation, collects the title keys
// and has GerarLoteBoletos build the batch. Each check that fails leaves before anything is
// generated.
void Tfrmmov_boleto_gerar_lote::btngerarClick()
{
    if (escolha_ != EscolhaBoletos::Pendentes)
        return;
    if (tbboletos->recordCount() == 0) {
        MensagemAtencao(QStringLiteral("Nenhum Registro Selecionado. Verifique."));
        return;
    }
    {
        // Nothing to confirm when the batch could not reach the bank.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        // This transaction ends with its block, so none stays open while the question below waits
        // for an answer.
        const QVariantMap dados = ContaBoleto(tr, EmpresaAtual, conta_);
        tr.commit();
        const QString recusa = dados.isEmpty() ? QString() : RecusaPastaEnvioBoletos(dados);
        // An empty text means there is no objection; otherwise the text itself is the message
        // shown.
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            return;
        }
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Gerar o Lote dos Boletos Bancários ?")))
        return;
    // The selected titles; none selected sends every listed one.
    QList<ChaveTituloBoleto> selecionados, todos;
    // Collects both lists in one pass. With 5 rows and 2 marked, 2 keys are sent; with none
    // marked, all 5 are. Rows hidden by the current filter were not loaded, so they are never
    // included.
    tbboletos->first();
    for (; !tbboletos->eof(); tbboletos->next()) {
        const ChaveTituloBoleto k = ChaveDaTabelaBoletos(*tbboletos);
        todos << k;
        if (tbboletos->field(QStringLiteral("SELECIONA_REGISTRO")).asString() == QLatin1String("2"))
            selecionados << k;
    }
    // With no-wait, a record locked by another user raises an error at once instead of freezing
    // the window until the lock is released.
    db::Transaction tr(dm->Interbase, db::readCommittedNoWait());
    try {
        const ResultadoLoteBoleto r = GerarLoteBoletos(tr, conta_, selecionados.isEmpty() ? todos : selecionados);
        MensagemAtencao(r.aviso);
    } catch (const ErroLoteBoleto& e) {
        // Only ErroLoteBoleto is turned into a message here; other exceptions pass on to the
        // caller.
        MensagemAtencao(e.mensagem());
    }
    // Runs after success and after a reported error, so the grid is filled again from the database
    // in both cases.
    CarregarLista();
}

void Tfrmmov_boleto_gerar_lote::btnfiltroClick()
{
    FiltroPesquisaEstruturado f;
    const bool filtrou = abrirFiltro && abrirFiltro(f);
    TituloTelaAtiva = windowTitle();
    filtro_ = f;
    // The new filter replaces the 60-day window too, and the reload keeps the list choice that is
    // already active.
    if (filtrou)
        CarregarLista();
}

void Tfrmmov_boleto_gerar_lote::btnlimparClick()
{
    // Emptied first, so that no old rows stay on screen if CarregarLista stops because the account
    // is not found. The filter is cleared before selecionarEscolha, which loads straight away.
    tbboletos->emptyTable();
    filtro_.limpar();
    selecionarEscolha(EscolhaBoletos::Pendentes);
}

// Lays out the list for the printer. TituloRelatorio and FiltroRelatorio1 to 3 must be filled
// before the call. The report is handed pointers to fonte and tabela, so both have to live until
// the output is finished. Only rows that pass the table's current filter are meant to be printed.
void MontarRelatorioBoletosLote(report::Report& relatorio, FonteRegistros& fonte, db::MemoryTable& tabela)
{
    fonte.definir(&tabela);
    relatorio.setTitle(TituloRelatorio);
    relatorio.setDataSource(&fonte);
    report::Layout& l = relatorio.layout();
    MontarCabecalhoPadrao(l);
    const double w = l.width();
    const double h = 13;
    report::Band& t = l.title;
    t.addLabel({0, 0, 100, h}, QStringLiteral("Informações ==>")).setBold();
    // Each global holds one column of the heading, one line per row. split keeps empty parts, so
    // an empty description still takes its place and the three lists stay aligned.
    const QStringList rotulos = FiltroRelatorio1.split(QLatin1Char('\n'));
    const QStringList codigos = FiltroRelatorio2.split(QLatin1Char('\n'));
    const QStringList descricoes = FiltroRelatorio3.split(QLatin1Char('\n'));
    // The labels set the number of rows. value(i) gives an empty string past the end, so a shorter
    // list of codes or descriptions does no harm.
    for (int i = 0; i < rotulos.size(); ++i) {
        t.addLabel({100, h * i, 110, h}, rotulos.value(i));
        t.addLabel({210, h * i, 90, h}, codigos.value(i));
        t.addLabel({300, h * i, w - 300, h}, descricoes.value(i));
    }
    // Three heading rows give 13 * 3 + 4 = 43; the extra batch row makes it 56.
    t.height = h * rotulos.size() + 4;
    report::Band& ch = l.columnHeader;
    // Column widths for a page 540 wide, spread over the page's width.
    const double base[] = {26, 45, 25, 55, 55, 60, 44, 144, 48, 38};
    double x[10], larg[10];
    // posicao adds up the unscaled widths, and base sums to exactly 540, so the last column ends
    // at w. Column 6 starts 8 further right to keep the client code clear of the right-aligned
    // value. With w = 540, column 5 runs from 206 to 264 and column 6 from 274 to 310. The other
    // columns leave a gap of 2.
    for (int i = 0, posicao = 0; i < 10; posicao += static_cast<int>(base[i]), ++i) {
        x[i] = posicao * w / 540 + (i == 6 ? 8 : 0);
        larg[i] = base[i] * w / 540 - (i == 6 ? 8 : 2);
    }
    const QStringList cab = {QStringLiteral("Doc."),       QStringLiteral("Número"),  QStringLiteral("Parc."),
                             QStringLiteral("Emissão"),    QStringLiteral("Vencimento"), QStringLiteral("Valor"),
                             QStringLiteral("Cliente"),    QStringLiteral("Razão Social / Nome do Cliente"),
                             QStringLiteral("N° Boleto"), QStringLiteral("N° Lote")};
    for (int i = 0; i < 10; ++i)
        ch.addLabel({x[i], 0, larg[i], h}, cab[i], i == 5 ? Qt::AlignRight : Qt::AlignLeft).setBold();
    ch.addLine(h + 2);
    ch.height = h + 5;
    // Uses the same x and larg as the headings, so a change in base moves headings, values and the
    // total together.
    report::Band& d = l.detail;
    d.addField({x[0], 0, larg[0], h}, QStringLiteral("DOCUMENTO"));
    d.addField({x[1], 0, larg[1], h}, QStringLiteral("NUMERO"), QStringLiteral("0"));
    d.addField({x[2], 0, larg[2], h}, QStringLiteral("SEQ"), QStringLiteral("0"));
    d.addField({x[3], 0, larg[3], h}, QStringLiteral("EMISSAO"), QStringLiteral("dd/MM/yyyy"));
    d.addField({x[4], 0, larg[4], h}, QStringLiteral("VENCIMENTO"), QStringLiteral("dd/MM/yyyy"));
    d.addField({x[5], 0, larg[5], h}, QStringLiteral("VALOR"), QStringLiteral(",0.00"), Qt::AlignRight);
    d.addField({x[6], 0, larg[6], h}, QStringLiteral("CLIENTE"), QStringLiteral("0"));
    d.addField({x[7], 0, larg[7], h}, QStringLiteral("NOME"));
    d.addField({x[8], 0, larg[8], h}, QStringLiteral("BOLETO_NUMERO"), QStringLiteral("0"));
    d.addField({x[9], 0, larg[9], h}, QStringLiteral("BOLETO_LOTE"), QStringLiteral("0"));
    d.height = h;
    report::Band& s = l.summary;
    s.addLine(2);
    s.addTotal({0, 6, 60, h}, report::TotalKind::Count, QStringLiteral("NUMERO"), QStringLiteral("0"));
    s.addLabel({62, 6, 80, h}, QStringLiteral("Registros"));
    // The caption sits in the due date column and the sum in the value column, directly under the
    // amounts it adds up.
    s.addLabel({x[4], 6, larg[4], h}, QStringLiteral("T.O.T.A.L..:"), Qt::AlignRight).setBold();
    s.addTotal({x[5], 6, larg[5], h}, report::TotalKind::Sum, QStringLiteral("VALOR"), QStringLiteral(",0.00"),
               Qt::AlignRight);
    s.height = h + 10;
    MontarRodapePadrao(l);
}

// Prints the listed boletos, or only the batch of the current row if the user wants that. It fills
// the report globals, may filter tbboletos for a while, asks for the destination and then builds
// the report.
void Tfrmmov_boleto_gerar_lote::btnimprimirClick()
{
    TituloTelaAtiva = windowTitle();
    FiltroRelatorio1.clear();
    FiltroRelatorio2.clear();
    FiltroRelatorio3.clear();
    QStringList rotulos, codigos, descricoes;
    const int linha = modelo->currentRow();
    int lote = 0;
    // With no current row or an empty list lote stays 0, and the question about a single batch is
    // not asked.
    if (linha >= 0 && tbboletos->recordCount() > 0) {
        tbboletos->setRecNo(linha + 1);
        lote = tbboletos->field(QStringLiteral("BOLETO_LOTE")).isNull()
                   ? 0
                   : tbboletos->field(QStringLiteral("BOLETO_LOTE")).asInt();
    }
    if (lote > 0 &&
        Confirmar(QStringLiteral("Para Imprimir Somente os Boletos do Lote %1 clique em SIM.\r"
                                 "Para Imprimir Todos os Boletos Gerados clique em NÃO.")
                      .arg(lote))) {
        // toInt() turns a null batch into 0, which cannot match because lote is above 0 here. lote
        // is captured by value, so the filter does not depend on this method's variable.
        tbboletos->setFilter([lote](const db::RowRef& r) {
            return r.field(QStringLiteral("BOLETO_LOTE")).value().toInt() == lote;
        });
        // The batch comes first in the heading. All three lists get an entry, even an empty one,
        // because they are matched by position.
        rotulos << QStringLiteral("Lote Boleto ==>");
        codigos << QString::number(lote);
        descricoes << QString();
    }
    TituloRelatorio = escolha_ == EscolhaBoletos::Pendentes ? QStringLiteral("Relação dos Boletos Bancários Pendentes")
                      : escolha_ == EscolhaBoletos::Gerados
                          ? QStringLiteral("Relação dos Boletos Bancários Gerados")
                          : QStringLiteral("Relação dos Boletos Bancários Gerados e Pendentes");
    rotulos << QStringLiteral("Conta ==>") << QStringLiteral("Agência ==>") << QStringLiteral("Nº Conta ==>");
    codigos << edtconta->text() << edtagencia->text() << edtnumero_conta->text();
    descricoes << QStringLiteral(" - ") + edtdescricao_conta->text() << QString() << QString();
    // Joined with the same separator that MontarRelatorioBoletosLote splits on.
    FiltroRelatorio1 = rotulos.join(QLatin1Char('\n'));
    FiltroRelatorio2 = codigos.join(QLatin1Char('\n'));
    FiltroRelatorio3 = descricoes.join(QLatin1Char('\n'));
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    TituloTelaAtiva = windowTitle();
    // Any other answer prints nothing and goes straight to removing the filter.
    if (destino == 1 || destino == 2) {
        report::Report relatorio;
        FonteRegistros fonte;
        MontarRelatorioBoletosLote(relatorio, fonte, *tbboletos);
        CarimbarCodigoTelaRelatorio(relatorio.layout(), this);
        relatorio.setPaperCode(TipoPapel);
        SaidaRelatorio(relatorio, destino, this);
        // Done while relatorio and fonte still exist; both are gone at the end of this block.
        report::closeAllPreviews();
    }
    // Also needed when nothing was printed, because the batch filter was set before the
    // destination was asked. If it stayed, the grid's table would keep only that batch and
    // setRecNo(linha + 1) could reach the wrong title.
    tbboletos->setFilter({});
}
