/*
 * This screen edits the delivery and billing addresses of one customer, in that customer's own
 * row. The constructor builds the SQL and the bound fields, screenShown loads the row of
 * EmpresaAtual and ClienteAtual and puts it in edit mode, and gravar checks, completes, posts and
 * commits it. The row lives in trquery1, while postal code, city and country reads go through
 * trgeral, so looking something up does not touch the transaction that holds the pending change.
 * Delivery codes pass through functions that also refresh the fields depending on them. Leaving
 * without gravar cancels the edit and rolls back.
 */
#include "parties/ucad_cliente_endereco_cobranca.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The single list behind the SELECT, the UPDATE and the refresh query, so a column added here is
// read, stored and watched for conflicts together. NOME_PAIS_ENTREGA stays out because it comes
// from the joined PAIS table and has no column in CLIENTE.
const char* const colunasEnderecoCliente[] = {
    "LOCAL_ENTREGA",     "ENDERECO_ENTREGA",    "NUMERO_ENDERECO_ENTREGA", "BAIRRO_ENTREGA",   "CEP_ENTREGA",
    "CODIGO_CIDADE_ENTREGA", "CIDADE_ENTREGA",  "ESTADO_ENTREGA",          "PAIS_ENTREGA",     "CNPJ_CPF_ENTREGA",
    "IE_LOCAL_ENTREGA",  "ENDERECO_COBRANCA",   "BAIRRO_COBRANCA",         "CEP_COBRANCA",     "CIDADE_COBRANCA",
    "ESTADO_COBRANCA",   "CNPJ_CPF_COBRANCA",   "IE_RG_COBRANCA",
};

// Text of blanks only becomes NULL, so a missing city or state is stored as NULL and not as an
// empty string. Other text is returned as it came, with its outer blanks.
QVariant textoOuNuloEndereco(const QString& t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

Tfrmcad_cliente_endereco_cobranca::Tfrmcad_cliente_endereco_cobranca(QWidget* parent)
    : ui::Screen(QStringLiteral("frmcad_cliente_endereco_cobranca"), parent)
{
    setWindowTitle(QStringLiteral("Cadastro dos Clientes..."));
    TituloTelaAtiva = windowTitle();
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trgeral = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trquery1->start();
    trgeral->start();

    // Each column gives one assignment in which both %1 marks take the same name: LOCAL_ENTREGA
    // becomes "LOCAL_ENTREGA = :LOCAL_ENTREGA".
    QStringList colunas, atribuicoes;
    for (const char* c : colunasEnderecoCliente) {
        colunas << QString::fromLatin1(c);
        atribuicoes << QStringLiteral("%1 = :%1").arg(QString::fromLatin1(c));
    }
    // The join text ", C." prefixes every column but the first, which gets its "C." in front of
    // the whole list: "C.LOCAL_ENTREGA, C.ENDERECO_ENTREGA, ...". The LEFT JOIN matters: a
    // customer without a delivery country must still be found, with a null country name.
    query1 = std::make_unique<db::EditableDataset>(
        *trquery1, QStringLiteral("SELECT C.EMPRESA, C.CADASTRO, C.NOME, C.CNPJ_CPF, %1, P.NOME AS NOME_PAIS_ENTREGA "
                                  "FROM CLIENTE C LEFT JOIN PAIS P ON P.CADASTRO = C.PAIS_ENTREGA "
                                  "WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO")
                       .arg(QStringLiteral("C.") + colunas.join(QStringLiteral(", C."))));
    // The eighteen address columns alone: the name and the rest stay as
    // the other screens left them.
    query1->setModifySql(QStringLiteral("UPDATE CLIENTE SET %1 WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO")
                             .arg(atribuicoes.join(QStringLiteral(", "))));
    // Only a change of these columns by another station is a conflict.
    query1->setRefreshSql(QStringLiteral("SELECT %1 FROM CLIENTE WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO")
                              .arg(colunas.join(QStringLiteral(", "))));
    dsquery = new ui::DataSource(query1.get(), this);

    // Makes a text field tied to one column and named after it, so NOME gives "edtnome". It binds
    // to dsquery, which must therefore exist before the first call.
    const auto texto = [this](const QString& coluna) {
        auto* e = new ui::DataLineEdit(this);
        e->setObjectName(QStringLiteral("edt") + coluna.toLower());
        e->setCharCase(ui::CharCase::Upper);
        e->bind(dsquery, coluna);
        return e;
    };
    auto* raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Razão Social / Nome do Cliente"), this));
    edtnome = texto(QStringLiteral("NOME"));
    // Shown only to identify the customer; NOME is not among the columns the UPDATE writes.
    edtnome->setEnabled(false);
    raiz->addWidget(edtnome);

    auto* entrega = new QGroupBox(QStringLiteral(" Endereço de Entrega "), this);
    auto* fe = new QFormLayout(entrega);
    edtlocal_entrega = texto(QStringLiteral("LOCAL_ENTREGA"));
    edtendereco_entrega = texto(QStringLiteral("ENDERECO_ENTREGA"));
    edtnumero_endereco_entrega = texto(QStringLiteral("NUMERO_ENDERECO_ENTREGA"));
    edtbairro_entrega = texto(QStringLiteral("BAIRRO_ENTREGA"));
    // A postal code picked in the lookup arrives here and is set by hand, so the row has to be in
    // edit mode first. It goes through cepEntrega with digitado left false, unlike the typed one
    // below.
    edtcep_entrega = NovoCampoCep(this, dsquery, QStringLiteral("CEP_ENTREGA"), [this](const QString& cep) {
        editar();
        query1->field(QStringLiteral("CEP_ENTREGA")).setValue(cepEntrega(cep.toUpper()));
        edtcep_entrega->codeEdit()->selectAll();
    });
    // Typed text takes this path: the setter passes digitado as true and hands back the value for
    // the field, while cepEntrega fills the city fields as a side effect.
    query1->setTextSetter(QStringLiteral("CEP_ENTREGA"),
                          [this](db::Field, const QString& t) { return cepEntrega(t.toUpper(), true); });
    edtcodigo_cidade_entrega = new ui::DataCodeEdit(this);
    edtcodigo_cidade_entrega->setObjectName(QStringLiteral("edtcodigo_cidade_entrega"));
    edtcodigo_cidade_entrega->bind(dsquery, QStringLiteral("CODIGO_CIDADE_ENTREGA"));
    edtcodigo_cidade_entrega->bindDescription(dsquery, QStringLiteral("CIDADE_ENTREGA"));
    edtcodigo_cidade_entrega->codeEdit()->setMaximumWidth(90);
    query1->setTextSetter(QStringLiteral("CODIGO_CIDADE_ENTREGA"),
                          [this](db::Field, const QString& t) { return cidadeEntrega(t); });
    edtcodigo_cidade_entrega->setLookup([this](ui::Trigger) {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXNOME_CIDADE");
        RespostaPesquisa r;
        {
            // The inner block ends the guard as soon as the search returns, before the answer is
            // used.
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cidade"), nullptr, true); });
        }
        if (r.escolheu()) {
            editar();
            // The chosen number is turned back into text so that a picked city and a typed one
            // follow the same rule in cidadeEntrega.
            query1->field(QStringLiteral("CODIGO_CIDADE_ENTREGA")).setValue(cidadeEntrega(QString::number(r.codigo)));
            IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
        }
    });
    edtcodigo_cidade_entrega->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_cidade"), nullptr, true);
    });
    edtestado_entrega = texto(QStringLiteral("ESTADO_ENTREGA"));
    // Not typed by hand: the state follows the delivery city through definirCidadeEntrega.
    edtestado_entrega->setEnabled(false);
    edtestado_entrega->setMaximumWidth(50);
    edtpais_entrega = new ui::DataCodeEdit(this);
    edtpais_entrega->setObjectName(QStringLiteral("edtpais_entrega"));
    edtpais_entrega->bind(dsquery, QStringLiteral("PAIS_ENTREGA"));
    edtpais_entrega->bindDescription(dsquery, QStringLiteral("NOME_PAIS_ENTREGA"));
    edtpais_entrega->codeEdit()->setMaximumWidth(90);
    // The country has no text setter; its code is checked when the field is left, and lerPais then
    // brings the name up to date.
    connect(edtpais_entrega, &ui::DataCodeEdit::left, this, [this] { lerPais(); });
    edtpais_entrega->setLookup([this](ui::Trigger) {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXNOME_PAIS");
        // The search starts from the country name now on the row.
        pedido.texto = query1->field(QStringLiteral("NOME_PAIS_ENTREGA")).asString();
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_pais"), nullptr, true); });
        }
        IndicePesquisaNome = QStringLiteral("IDXNOME_CLIENTE");
        if (r.escolheu()) {
            editar();
            // Only the code is set from the answer; lerPais reads the country again and fills the
            // name, as it does after typing.
            query1->field(QStringLiteral("PAIS_ENTREGA")).setInt(r.codigo);
            lerPais();
        }
    });
    edtpais_entrega->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(QStringLiteral("Tfrmcad_pais"), nullptr, true);
    });
    edtcnpj_cpf_entrega = texto(QStringLiteral("CNPJ_CPF_ENTREGA"));
    edtie_local_entrega = texto(QStringLiteral("IE_LOCAL_ENTREGA"));
    fe->addRow(QStringLiteral("Nome / Local da Entrega"), edtlocal_entrega);
    fe->addRow(QStringLiteral("Endereço"), edtendereco_entrega);
    fe->addRow(QStringLiteral("Número"), edtnumero_endereco_entrega);
    fe->addRow(QStringLiteral("Bairro"), edtbairro_entrega);
    fe->addRow(QStringLiteral("Cep"), edtcep_entrega);
    fe->addRow(QStringLiteral("Código Cidade"), edtcodigo_cidade_entrega);
    fe->addRow(QStringLiteral("Estado"), edtestado_entrega);
    fe->addRow(QStringLiteral("País"), edtpais_entrega);
    fe->addRow(QStringLiteral("CNPJ / CPF"), edtcnpj_cpf_entrega);
    fe->addRow(QStringLiteral("Insc.Estadual / RG"), edtie_local_entrega);
    raiz->addWidget(entrega);

    auto* cobranca = new QGroupBox(QStringLiteral(" Endereço de Cobrança "), this);
    auto* fc = new QFormLayout(cobranca);
    edtendereco_cobranca = texto(QStringLiteral("ENDERECO_COBRANCA"));
    edtbairro_cobranca = texto(QStringLiteral("BAIRRO_COBRANCA"));
    edtcep_cobranca = NovoCampoCep(this, dsquery, QStringLiteral("CEP_COBRANCA"), [this](const QString& cep) {
        cepCobranca(cep);
        edtcep_cobranca->codeEdit()->selectAll();
    });
    // The billing postal code is resolved on leaving the field, after the typed text is already in
    // the row, so a code that is not found simply stays as typed.
    connect(edtcep_cobranca, &ui::DataCodeEdit::left, this, [this] {
        cepCobranca(query1->field(QStringLiteral("CEP_COBRANCA")).asString());
    });
    edtcidade_cobranca = texto(QStringLiteral("CIDADE_COBRANCA"));
    edtestado_cobranca = texto(QStringLiteral("ESTADO_COBRANCA"));
    edtestado_cobranca->setMaximumWidth(50);
    edtcnpj_cpf_cobranca = texto(QStringLiteral("CNPJ_CPF_COBRANCA"));
    edtie_rg_cobranca = texto(QStringLiteral("IE_RG_COBRANCA"));
    fc->addRow(QStringLiteral("Endereço"), edtendereco_cobranca);
    fc->addRow(QStringLiteral("Bairro"), edtbairro_cobranca);
    fc->addRow(QStringLiteral("Cep"), edtcep_cobranca);
    fc->addRow(QStringLiteral("Cidade"), edtcidade_cobranca);
    fc->addRow(QStringLiteral("Estado"), edtestado_cobranca);
    fc->addRow(QStringLiteral("CNPJ / CPF"), edtcnpj_cpf_cobranca);
    fc->addRow(QStringLiteral("Insc.Estadual / RG"), edtie_rg_cobranca);
    raiz->addWidget(cobranca);

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnSair}) {
        // Qt makes push buttons in a dialog auto-default, so Enter in a field could press one of
        // them. Turning that off keeps Enter from saving or closing the screen.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    for (ui::DataLineEdit* campo : {edtcnpj_cpf_entrega, edtcnpj_cpf_cobranca})
        (new SaidaCampoCnpjCpf(*query1, {btnSair}, campo, campo->fieldName()))->semDigitosFica = true;
    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { gravar(); }, btnGravar, Qt::Key_F10, false, true});
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // F1 the function keys, F2 the customer history.
    TeclasAjudaHistoricoCliente(*this);
    resize(620, 640);
}

Tfrmcad_cliente_endereco_cobranca::~Tfrmcad_cliente_endereco_cobranca()
{
    // An open edit is cancelled while the transactions still exist. Members are destroyed in
    // reverse order of declaration, so query1 also goes before trquery1 and trgeral; keep that
    // order in the header.
    if (query1 && query1->isEditing())
        query1->cancel();
}

void Tfrmcad_cliente_endereco_cobranca::screenShown()
{
    // Closing first lets the parameters take the current customer before the query is opened
    // again. When no row is found the dataset stays out of edit mode, and gravar then returns
    // false.
    query1->close();
    trquery1->ensureActive();
    query1->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    query1->setInt(QStringLiteral("CADASTRO"), ClienteAtual);
    query1->open();
    if (!query1->isEmpty())
        query1->edit();
    edtlocal_entrega->setFocus();
}

void Tfrmcad_cliente_endereco_cobranca::screenClosing()
{
    // The order is cancel, close, then roll back, so nothing is left open on a transaction that
    // has ended. The isActive tests are needed because gravar may already have committed trquery1.
    if (query1->isEditing())
        query1->cancel();
    query1->close();
    if (trquery1->isActive())
        trquery1->rollback();
    if (trgeral->isActive())
        trgeral->rollback();
}

void Tfrmcad_cliente_endereco_cobranca::editar()
{
    // Does nothing when the dataset is closed, empty or already in edit mode, so the other methods
    // can call it before every write without checking the state.
    if (query1->isActive() && !query1->isEditing() && !query1->isEmpty())
        query1->edit();
}

// Writes the delivery city as one group, so name, state and country never mix two cities. Without
// a city the whole group becomes NULL. With comCodigo false the city code is left alone, because
// the caller returns it as the field's new value.
void Tfrmcad_cliente_endereco_cobranca::definirCidadeEntrega(const std::optional<CidadeEndereco>& cidade,
                                                             bool comCodigo)
{
    editar();
    if (comCodigo)
        query1->field(QStringLiteral("CODIGO_CIDADE_ENTREGA"))
            .setValue(cidade ? QVariant(cidade->codigo) : QVariant());
    query1->field(QStringLiteral("CIDADE_ENTREGA")).setValue(cidade ? textoOuNuloEndereco(cidade->nome) : QVariant());
    query1->field(QStringLiteral("ESTADO_ENTREGA"))
        .setValue(cidade ? textoOuNuloEndereco(cidade->estado) : QVariant());
    query1->field(QStringLiteral("PAIS_ENTREGA")).setValue(cidade ? db::codeOrNull(cidade->pais) : QVariant());
    query1->field(QStringLiteral("NOME_PAIS_ENTREGA"))
        .setValue(cidade ? textoOuNuloEndereco(cidade->nomePais) : QVariant());
}

QVariant Tfrmcad_cliente_endereco_cobranca::cepEntrega(const QString& cep, bool digitado)
{
    trgeral->ensureActive();
    const Endereco e = CepDigitadoNaTela(*trgeral, windowTitle(), cep, digitado);
    // The customer screen keeps its own code for its history rows.
    TelaAtual = CodigoTelaSistema(QStringLiteral("frmcad_cliente"));
    // The city code is included here, since the field being set is the postal code. If no city
    // came back, the previous city is cleared too and does not stay beside a new postal code.
    definirCidadeEntrega(e.cidade, true);
    return db::textOrNull(e.cep);
}

// Looks the typed city up together with the delivery postal code on the row. An unknown city gives
// a NULL code and clears name, state and country; the postal code itself is not changed here, and
// gravar compares the two later.
QVariant Tfrmcad_cliente_endereco_cobranca::cidadeEntrega(const QString& texto)
{
    trgeral->ensureActive();
    const std::optional<CidadeEndereco> cidade =
        CidadeDigitadaNaTela(*trgeral, query1->field(QStringLiteral("CEP_ENTREGA")).asString(), texto);
    definirCidadeEntrega(cidade, false);
    return cidade ? QVariant(cidade->codigo) : QVariant();
}

// Brings the country code and its name into agreement. A null, zero or negative code is not looked
// up, and one that is not found ends the same way: typing 0 leaves both code and name NULL.
void Tfrmcad_cliente_endereco_cobranca::lerPais()
{
    const db::Field pais = query1->field(QStringLiteral("PAIS_ENTREGA"));
    std::optional<LinhaCadastro> linha;
    if (!pais.isNull() && pais.asInt() > 0) {
        trgeral->ensureActive();
        linha = BuscarCadastro(*trgeral, cadastros::pais(), pais.asInt());
    }
    editar();
    query1->field(QStringLiteral("PAIS_ENTREGA")).setValue(linha ? QVariant(linha->codigo) : QVariant());
    query1->field(QStringLiteral("NOME_PAIS_ENTREGA")).setValue(linha ? QVariant(linha->nome) : QVariant());
}

// Fills billing city and state from the postal code, and only when it is found. Text without
// digits or an unknown code returns before any write, so a city and state typed by hand are kept,
// where the delivery side would clear them.
void Tfrmcad_cliente_endereco_cobranca::cepCobranca(const QString& cep)
{
    if (!TemDigitos(cep))
        return;
    trgeral->ensureActive();
    const std::optional<CepEndereco> c = LeitorEnderecoBanco(*trgeral).cep(cep.trimmed().toUpper());
    if (!c)
        return;
    editar();
    // The code is stored as the lookup returned it, not as typed. There is no billing city code,
    // so the names are plain text that can still be edited afterwards.
    query1->field(QStringLiteral("CEP_COBRANCA")).setValue(c->cep);
    query1->field(QStringLiteral("CIDADE_COBRANCA")).setValue(textoOuNuloEndereco(c->nomeCidade));
    query1->field(QStringLiteral("ESTADO_COBRANCA")).setValue(textoOuNuloEndereco(c->estado));
}

// The steps run in order: take what is on the controls, check, fill in defaults, post, commit,
// close. Each refusal returns false before the post, leaving the screen open with the edit intact
// and the focus on the field at fault.
bool Tfrmcad_cliente_endereco_cobranca::gravar()
{
    if (!query1->isActive() || query1->isEmpty())
        return false;
    // F10 can arrive while the focus is still in an edited field, so the controls are stored
    // before any column is read below.
    dsquery->storeAll();
    editar();
    const QString cep = query1->field(QStringLiteral("CEP_ENTREGA")).asString();
    trgeral->ensureActive();
    LeitorEnderecoBanco leitor(*trgeral);
    const db::Field cidade = query1->field(QStringLiteral("CODIGO_CIDADE_ENTREGA"));
    // Postal code and city are compared only when the code has digits and the city code exists in
    // the table. A delivery address with no postal code, or with no city code, passes without this
    // check.
    if (TemDigitos(cep) && !cidade.isNull() && leitor.cidade(cidade.asInt())) {
        const QString erro =
            VerificarCepDaCidade(leitor, cep, cidade.asInt(),
                                 query1->field(QStringLiteral("CIDADE_ENTREGA")).asString().trimmed(),
                                 query1->field(QStringLiteral("ESTADO_ENTREGA")).asString().trimmed());
        if (!erro.isEmpty()) {
            MensagemAtencao(erro);
            edtcep_entrega->codeEdit()->setFocus();
            return false;
        }
    }
    // A tax id refused on leaving its field is never stored either.
    for (ui::DataLineEdit* campo : {edtcnpj_cpf_entrega, edtcnpj_cpf_cobranca}) {
        // An accepted CPF or CNPJ is replaced by its formatted form, but only when the text
        // differs, so a value already in that form is not written again.
        db::Field f = query1->field(campo->fieldName());
        const VerificacaoCnpjCpf v = VerificarCnpjCpf(f.asString());
        if (RecusadoAoGravarSemDigitosFica(v)) {
            MensagemAtencao(v.mensagem);
            campo->setFocus();
            return false;
        }
        if ((v.tipo == TipoCnpjCpf::Cpf || v.tipo == TipoCnpjCpf::Cnpj) && f.asString() != v.formatado)
            f.setValue(v.formatado);
    }
    // A blank tax id takes the customer's own when the address is in use. For delivery that means
    // a postal code with digits; for billing, a non-blank street. With a delivery postal code and
    // no billing street, only the delivery id is filled. An id already entered is kept.
    const QVariant proprio = query1->field(QStringLiteral("CNPJ_CPF")).value();
    db::Field cnpjEntrega = query1->field(QStringLiteral("CNPJ_CPF_ENTREGA"));
    if (TemDigitos(cep) && cnpjEntrega.asString().trimmed().isEmpty())
        cnpjEntrega.setValue(proprio);
    db::Field cnpjCobranca = query1->field(QStringLiteral("CNPJ_CPF_COBRANCA"));
    if (!query1->field(QStringLiteral("ENDERECO_COBRANCA")).asString().trimmed().isEmpty() &&
        cnpjCobranca.asString().trimmed().isEmpty())
        cnpjCobranca.setValue(proprio);
    // The commit has to come before accept: screenClosing rolls back a transaction that is still
    // active, which would discard the posted row.
    query1->post();
    trquery1->commit();
    accept();
    return true;
}
