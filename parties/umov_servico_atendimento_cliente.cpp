/*
 * Edits the service calls of one customer. The frame loads and stores the record through query1,
 * while a second query, in the screen's own transaction, lists that customer's calls in a grid
 * below the fields. The customer comes from the global ClienteAtual, which has to be right before
 * a record is loaded: defaults, list and key navigation read it, and a loaded call of someone else
 * is turned away. A double click in the grid sends the chosen call back through the same loading
 * path, which also refreshes the list.
 */
#include "parties/umov_servico_atendimento_cliente.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "parties/campos_parte.h"
#include "parties/chamado_cliente.h"
#include "parties/ucons_cliente.h"
#include "parties/visao_historico.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include "services/mensagem_programas.h"

namespace {

// The description is optional for the frame, but verificarCampos still demands one with its own
// wording.
DeclaracaoCadastro declaracaoServicoAtendimento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("SERVICO_ATENDIMENTO_CLIENTE");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("DESCRICAO");
    d.descricaoObrigatoria = false;
    d.teclaHistoricoCliente = false;
    d.abreComConsulta = false;
    d.campos = {QStringLiteral("EMISSAO"),          QStringLiteral("CLIENTE"),        QStringLiteral("NOME_CLIENTE"),
                QStringLiteral("NOME_CONTATO"),     QStringLiteral("DATA_AGENDAMENTO"), QStringLiteral("DESCRICAO"),
                QStringLiteral("USUARIO_SISTEMA"),  QStringLiteral("NUMERO_ORCAMENTO"), QStringLiteral("STATUS"),
                QStringLiteral("TIPO")};
    // F7, F8 and F9 pass over the calls of the customer on the screen only.
    d.condicaoPassos = QStringLiteral("CLIENTE = :CLIENTE_PASSOS");
    // ClienteAtual is read when the binder runs, not when the declaration is built, so the steps
    // follow a customer that iniciarRegistro sets later.
    d.vincularPassos = [](db::Query& q) { q.setInt(QStringLiteral("CLIENTE_PASSOS"), ClienteAtual); };
    return d;
}

// Gives an invalid date for empty, incomplete or impossible text: "31/02/2024" fails, "28/02/2024"
// passes.
QDate dataDigitadaChamado(const QLineEdit* e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace

Tfrmmov_servico_atendimento_cliente::Tfrmmov_servico_atendimento_cliente(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_servico_atendimento_cliente"),
                       QStringLiteral("SAC (Serviço de Atendimento ao Cliente)..."), declaracaoServicoAtendimento(),
                       parent)
{
    edtCadastro->setObjectName(QStringLiteral("edtnumero"));
    if (lbCadastro)
        lbCadastro->setText(QStringLiteral("Número"));
    // Read committed lets a reopened list show what other transactions have committed since,
    // without restarting this one. The lookups for defaults and quotes run in it too, so it is
    // started before any of them can be called.
    trgeral = std::make_unique<db::Transaction>(
        dm->Interbase, db::readCommittedNoWait());
    trgeral->start();
    qrservico_atendimento_cliente = std::make_unique<db::Query>(*trgeral);

    // Builds a combo bound to a column and names it after that column: TIPO gives the object name
    // "cbtipo".
    const auto combo = [this](const QString& rotulo, const QString& coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(QStringLiteral("cb") + coluna.toLower());
        c->setTextItems(itens);
        c->bind(dsquery, coluna);
        adicionarCampo(rotulo, c);
        return c;
    };
    // The empty first item matches the empty TIPO that valoresPadrao gives a new call.
    cbtipo = combo(QStringLiteral("Tipo"), QStringLiteral("TIPO"),
                   {QString(), QStringLiteral("Financeiro"), QStringLiteral("Negociação"), QStringLiteral("Pós Venda")});
    cbstatus = combo(QStringLiteral("Status"), QStringLiteral("STATUS"),
                     {QStringLiteral("Concluído"), QStringLiteral("Pendente")});
    juntarNaLinha(cbtipo, cbstatus);
    edtcliente = adicionarTexto(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), ui::CharCase::Normal);
    edtnome_cliente = adicionarTexto(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"));
    // Customer and name cannot be typed; valoresPadrao fills both from the current customer.
    for (QWidget* w : {static_cast<QWidget*>(edtcliente), static_cast<QWidget*>(edtnome_cliente)})
        w->setEnabled(false);
    juntarNaLinha(edtcliente, edtnome_cliente);
    edtnome_contato = adicionarTexto(QStringLiteral("Nome do Contato"), QStringLiteral("NOME_CONTATO"));
    edtnumero_orcamento =
        adicionarTexto(QStringLiteral("Núm. Orçamento"), QStringLiteral("NUMERO_ORCAMENTO"), ui::CharCase::Normal);
    edtnumero_orcamento->setMaxLength(8);
    auto* btnorcamento = new QToolButton(this);
    btnorcamento->setObjectName(QStringLiteral("btnnumero_orcamento"));
    btnorcamento->setText(QStringLiteral("..."));
    // Without a focus policy the button does not take the focus when clicked.
    btnorcamento->setFocusPolicy(Qt::NoFocus);
    adicionarCampo(QString(), btnorcamento);
    juntarNaLinha(edtnumero_orcamento, btnorcamento);
    connect(btnorcamento, &QToolButton::clicked, this, [this] { pesquisarOrcamento(); });
    keys().addAction({Qt::Key_F4, Qt::NoModifier, [this] { pesquisarOrcamento(); }, false, edtnumero_orcamento});
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtdata_agendamento =
        adicionarTexto(QStringLiteral("Agendamento"), QStringLiteral("DATA_AGENDAMENTO"), ui::CharCase::Normal);
    juntarNaLinha(edtemissao, edtdata_agendamento);
    // Either date entered while the call's date is not valid puts today in the call's date.
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    DataDeHojeAoEntrar(*this, edtdata_agendamento, edtemissao, QStringLiteral("EMISSAO"));
    medescricao = adicionarMemo(QStringLiteral("Descrição do Agendamento"), QStringLiteral("DESCRICAO"));
    medescricao->setCharCase(ui::CharCase::Upper);

    // A typed quote must exist in the company; an emptied field keeps the one stored.
    query1->setTextSetter(QStringLiteral("NUMERO_ORCAMENTO"), [this](db::Field f, const QString& texto) -> QVariant {
        const QString t = texto.trimmed();
        if (t.isEmpty())
            return f.value();
        bool ok = false;
        // The leading zero makes a signed entry fail: "-5" becomes "0-5", which is no number,
        // while "12" becomes "012" and reads as 12, since toInt works in base 10 by default.
        const int numero = (QStringLiteral("0") + t).toInt(&ok);
        if (!ok || !orcamentoExiste(numero)) {
            MensagemAtencao(QStringLiteral("Número do Orçamento Inválido. Verifique..."));
            // The zero timer sets the focus once control is back in the event loop, after any
            // focus change still under way. The edit is also the timer's context, so nothing runs
            // if it is destroyed first.
            QTimer::singleShot(0, edtnumero_orcamento, [e = edtnumero_orcamento] { e->setFocus(); });
            return f.value();
        }
        return numero;
    });

    dbsac = new QTableView(this);
    dbsac->setObjectName(QStringLiteral("dbsac"));
    // The model is built on this query object, so carregarLista closes and reopens the same object
    // instead of creating another.
    auto* modelo = new ui::DataTableModel(*qrservico_atendimento_cliente, dbsac);
    modelo->setColumns({ColunaHistorico("NUMERO", "Número", 65), ColunaHistorico("EMISSAO", "Emissão", 80),
                        ColunaHistorico("TIPO", "Tipo Sac", 80), ColunaHistorico("DATA_AGENDAMENTO", "Dt. Agenda.", 80),
                        ColunaHistorico("NOME_CONTATO", "Nome do Contato", 150),
                        ColunaHistorico("NUMERO_ORCAMENTO", "Núm. Orçamento", 90),
                        ColunaHistorico("USUARIO_SISTEMA", "Usuário", 55),
                        ColunaHistorico("NOME_COMPLETO", "Nome Completo do Usuário", 180),
                        ColunaHistorico("STATUS", "Status", 80)});
    modelo->setupView(dbsac);
    // With editing off, a double click only opens the call and starts no cell editor.
    dbsac->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbsac->setMinimumHeight(140);
    adicionarCampo(QString(), dbsac);
    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(70);
    adicionarCampo(QStringLiteral("Descrição do Agendamento Selecionado"), DBMemo1);
    // A negative row means that no row is current, and the memo is emptied.
    connect(modelo, &ui::DataTableModel::currentRowChanged, this, [this, modelo](int linha) {
        DBMemo1->setPlainText(linha < 0 ? QString() : modelo->value(linha, QStringLiteral("DESCRICAO")).toString());
    });
    connect(dbsac, &QTableView::doubleClicked, this, [this] { abrirChamadoDaLista(); });
    montar();
    resize(820, 660);
}

// Members are destroyed in reverse order of declaration, so the list query goes before the
// transaction it was created on.
Tfrmmov_servico_atendimento_cliente::~Tfrmmov_servico_atendimento_cliente() = default;

// Looks the number up within the current company, so the same number in another company does not
// count. The customer is not part of this test; pesquisarOrcamento narrows by customer in its own
// request.
bool Tfrmmov_servico_atendimento_cliente::orcamentoExiste(int numero)
{
    db::Query q(*trgeral, QStringLiteral("SELECT NUMERO FROM ORCAMENTO WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numero);
    q.open();
    return !q.isEmpty();
}

void Tfrmmov_servico_atendimento_cliente::valoresPadrao(db::RecordSet& linha)
{
    linha.field(QStringLiteral("CLIENTE")).setInt(ClienteAtual);
    linha.field(QStringLiteral("STATUS")).setString(QStringLiteral("Pendente"));
    linha.field(QStringLiteral("TIPO")).setString(QString());
    // Without a preset quote the field is left untouched instead of receiving zero.
    if (OrcamentoChamadoCliente > 0)
        linha.field(QStringLiteral("NUMERO_ORCAMENTO")).setInt(OrcamentoChamadoCliente);
    QString nome;
    // Customer 0 has no row to look up, so the name comes from NomeClienteAtual. For other codes
    // it is read from CLIENTE, and a code that is not found leaves the name empty.
    if (ClienteAtual == 0) {
        nome = NomeClienteAtual;
    } else {
        db::Query q(*trgeral, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CLIENTE"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CLIENTE"), ClienteAtual);
        q.open();
        if (!q.isEmpty())
            nome = q.field(0).asString();
    }
    linha.field(QStringLiteral("NOME_CLIENTE")).setString(nome);
}

// The checks stop at the first failure, with the focus on the field to correct; the frame's own
// checks come last.
bool Tfrmmov_servico_atendimento_cliente::verificarCampos()
{
    const auto recusar = [](QWidget* campo) {
        focar(campo);
        return false;
    };
    // Tests the text on the screen, not the stored field, so what the user sees is what gets
    // checked.
    if (!dataDigitadaChamado(edtemissao).isValid()) {
        MensagemAtencao(QStringLiteral("Emissão do S.A.C. não Informado ou Inválido. Verifique..."));
        return recusar(edtemissao);
    }
    if (CampoTextoObrigatorio(medescricao->toPlainText(), QStringLiteral("Descrição do S.A.C.")))
        return recusar(medescricao);
    // A call always belongs to a customer.
    const int cliente = query1->field(QStringLiteral("CLIENTE")).asInt();
    // The helper takes text, so a code of zero or less is passed as blank; as "0" it would look
    // filled in. The customer edit is disabled, which is why the focus goes to the number field.
    if (CampoTextoObrigatorio(cliente > 0 ? QString::number(cliente) : QString(), QStringLiteral("Cliente do S.A.C.")))
        return recusar(edtCadastro);
    return TfrmCadastroBase::verificarCampos();
}

void Tfrmmov_servico_atendimento_cliente::antesGravar()
{
    // Set whatever the state of the record: a call created by user 3 and saved again by user 7
    // ends up with user 7.
    query1->field(QStringLiteral("USUARIO_SISTEMA")).setInt(UsuarioAtual);
}

void Tfrmmov_servico_atendimento_cliente::registroCarregado()
{
    // A call of another customer typed in the number starts a new call.
    if (query1->state() == db::DatasetState::Edit &&
        query1->field(QStringLiteral("CLIENTE")).asInt() != ClienteAtual) {
        // With customer 15 on the screen, typing the number of a call of customer 22 ends here.
        // Only stored calls, in Edit state, are compared; other states go on to load the list.
        limpar();
        return;
    }
    carregarLista();
}

// Chooses between a new call and the one in NumeroDocumento. A number below 1, or one not found in
// the company, starts a new call for the customer already set.
void Tfrmmov_servico_atendimento_cliente::iniciarRegistro()
{
    if (NumeroDocumento < 1) {
        limpar();
        return;
    }
    db::Query q(*trgeral, QStringLiteral("SELECT CLIENTE FROM SERVICO_ATENDIMENTO_CLIENTE "
                                         "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    q.open();
    if (q.isEmpty()) {
        limpar();
        return;
    }
    // Must come before carregar, because registroCarregado compares the loaded call with
    // ClienteAtual and would clear the screen on a difference.
    ClienteAtual = q.field(0).asInt();
    carregar(NumeroDocumento);
}

void Tfrmmov_servico_atendimento_cliente::carregarLista()
{
    qrservico_atendimento_cliente->close();
    // The transaction may have ended, as screenClosing rolls it back, and the query needs an
    // active one to open.
    trgeral->ensureActive();
    // The casts drop any time of day from the dates shown, while S.EMISSAO in the ORDER BY still
    // sorts on the full stored value, newest first. The left join keeps calls whose user no longer
    // has a row.
    qrservico_atendimento_cliente->setSql(QStringLiteral(
        "SELECT S.NUMERO, CAST(S.EMISSAO AS DATE) AS EMISSAO, S.TIPO, CAST(S.DATA_AGENDAMENTO AS DATE) AS DATA_AGENDAMENTO, "
        "S.NOME_CONTATO, S.NUMERO_ORCAMENTO, "
        "S.USUARIO_SISTEMA, U.NOME_COMPLETO, S.STATUS, S.DESCRICAO FROM SERVICO_ATENDIMENTO_CLIENTE S "
        "LEFT JOIN USUARIO_SISTEMA U ON U.EMPRESA = S.EMPRESA AND U.CADASTRO = S.USUARIO_SISTEMA "
        "WHERE S.EMPRESA = :EMPRESA AND S.CLIENTE = :CLIENTE ORDER BY S.EMISSAO DESC, S.NUMERO"));
    qrservico_atendimento_cliente->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrservico_atendimento_cliente->setInt(QStringLiteral("CLIENTE"), ClienteAtual);
    qrservico_atendimento_cliente->open();
    // Fills the memo from the first row directly, without waiting for a row change signal from the
    // grid.
    DBMemo1->setPlainText(qrservico_atendimento_cliente->isEmpty()
                              ? QString()
                              : qrservico_atendimento_cliente->field(QStringLiteral("DESCRICAO")).asString());
}

void Tfrmmov_servico_atendimento_cliente::abrirChamadoDaLista()
{
    if (!qrservico_atendimento_cliente->isActive() || qrservico_atendimento_cliente->isEmpty())
        return;
    carregar(qrservico_atendimento_cliente->field(QStringLiteral("NUMERO")).asInt());
    // The focus moves only if a stored call is now being edited; registroCarregado may have
    // cleared the screen instead.
    if (query1->state() == db::DatasetState::Edit)
        focar(edtemissao);
}

void Tfrmmov_servico_atendimento_cliente::pesquisarOrcamento()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_ORCAMENTO");
    // Limits the search to quotes of the customer in the record.
    pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("CLIENTE"), QStringLiteral("="),
                                                query1->field(QStringLiteral("CLIENTE")).asInt()};
    RespostaPesquisa r;
    {
        // The inner block ends the life of restaurar right after the search, before the answer is
        // handled.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_orcamento"), nullptr, true); });
    }
    // Cleared whether or not a quote was chosen, so the search index name does not linger in the
    // global.
    IndicePesquisaNome.clear();
    // Code 0 means nothing was chosen, and the quote stays as it was.
    if (r.codigo != 0) {
        // A record that is only being browsed has to enter edit state before its field is
        // assigned.
        if (query1->state() == db::DatasetState::Browse)
            query1->edit();
        // The chosen number is checked against the current company as a typed one is, but a miss
        // stores 0 here instead of keeping the old value.
        query1->field(QStringLiteral("NUMERO_ORCAMENTO")).setInt(orcamentoExiste(r.codigo) ? r.codigo : 0);
        // The field was changed behind the controls, so they are reloaded to show it.
        dsquery->reload();
    }
    edtnumero_orcamento->selectAll();
}

QString Tfrmmov_servico_atendimento_cliente::referenciaLog(const QVariant& codigo) const
{
    // For example, "RETORNAR CONTATO ( 152 )" for call 152.
    return query1->field(QStringLiteral("DESCRICAO")).asString() + QStringLiteral(" ( ") + codigo.toString() +
           QStringLiteral(" )");
}

QString Tfrmmov_servico_atendimento_cliente::observacaoLog() const
{
    return query1->field(QStringLiteral("NOME_CLIENTE")).asString() + QStringLiteral(" ( ") +
           query1->field(QStringLiteral("CLIENTE")).asString() + QStringLiteral(" )");
}

void Tfrmmov_servico_atendimento_cliente::screenClosing()
{
    // Otherwise a later call opened with customer 0 would take over this name.
    NomeClienteAtual.clear();
    TfrmCadastroBase::screenClosing();
    // The query is closed before the transaction it runs in ends. The rollback loses nothing,
    // since the statements this screen runs in trgeral only read.
    qrservico_atendimento_cliente->close();
    if (trgeral->isActive())
        trgeral->rollback();
}
