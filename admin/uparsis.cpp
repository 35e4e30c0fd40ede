/*
 * Edits the PARSIS row of the current company and registers the two parameter screens. sqlSelecao
 * feeds query1, montar binds the controls to it through dsquery1, and Carregar puts the company's
 * row, or a new one, into edit. Leaving a document or city field checks or completes it at once.
 * btnGravarClick only posts; the commit comes in screenClosing, which rolls back when the company
 * has no row. City lookups run in a transaction of their own, trgeral, apart from the row's
 * trquery1.
 */
#include "admin/uparsis.h"
#include "platform/ui/screen.h"
#include "services/sessao.h"

#include "services/erros.h"
#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "frames/protocolo_pesquisa.h"
#include "services/udm.h"
#include "admin/uparametro_sistema.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString TituloParsis = QStringLiteral("Parâmetros do Sistema...");

// NOME_CIDADE_CONTABILIDADE and ESTADO_CONTABILIDADE come from the join, so they can be shown and
// filled like fields but are not stored. The outer join keeps the row when the accounting office
// has no city.
const char* const sqlSelecao =
    "SELECT P.EMPRESA, P.INSTITUICAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CNPJ, P.IE, P.INSCRICAO_MUNICIPAL, P.CEP, "
    "P.CIDADE, P.ESTADO, P.RESPONSAVEL, P.FONE, P.FAX, P.EMAIL, P.HOME_PAGE, P.CODIGO_CIDADE, P.PERFIL_EFD, "
    "P.INDICADOR_TIPO_ATIVIDADE_EFD, P.NOME_CONTABILISTA, P.CPF_CONTABILISTA, P.CRC_CONTABILISTA, "
    "P.CNPJ_CONTABILIDADE, P.CEP_CONTABILIDADE, P.ENDERECO_CONTABILIDADE, P.NUMERO_ENDERECO_CONTABILIDADE, "
    "P.COMPLEMENTO_CONTABILIDADE, P.BAIRRO_CONTABILIDADE, P.FONE_CONTABILIDADE, P.FAX_CONTABILIDADE, "
    "P.EMAIL_CONTABILIDADE, P.CIDADE_CONTABILIDADE, CI.NOME NOME_CIDADE_CONTABILIDADE, "
    "CI.ESTADO ESTADO_CONTABILIDADE, P.NOME_FANTASIA, P.INATIVO "
    "FROM PARSIS P LEFT OUTER JOIN CIDADE CI ON (CI.CADASTRO = P.CIDADE_CONTABILIDADE) WHERE P.EMPRESA = :EMPRESA";

// The table columns of the select, in its order (the joined two left out).
const QStringList& colunas()
{
    // Insert and update are both built from this list: a column added to the select but not here
    // is shown and not saved, and one added only here leaves its parameter without a field.
    static const QStringList c = {
        "EMPRESA", "INSTITUICAO", "ENDERECO", "NUMERO", "BAIRRO", "CNPJ", "IE", "INSCRICAO_MUNICIPAL", "CEP",
        "CIDADE", "ESTADO", "RESPONSAVEL", "FONE", "FAX", "EMAIL", "HOME_PAGE", "CODIGO_CIDADE", "PERFIL_EFD",
        "INDICADOR_TIPO_ATIVIDADE_EFD", "NOME_CONTABILISTA", "CPF_CONTABILISTA", "CRC_CONTABILISTA",
        "CNPJ_CONTABILIDADE", "CEP_CONTABILIDADE", "ENDERECO_CONTABILIDADE", "NUMERO_ENDERECO_CONTABILIDADE",
        "COMPLEMENTO_CONTABILIDADE", "BAIRRO_CONTABILIDADE", "FONE_CONTABILIDADE", "FAX_CONTABILIDADE",
        "EMAIL_CONTABILIDADE", "CIDADE_CONTABILIDADE", "NOME_FANTASIA", "INATIVO"};
    return c;
}

QString sqlInsercao()
{
    // The lists become "(EMPRESA, INSTITUICAO, ...) VALUES (:EMPRESA, :INSTITUICAO, ...)": the
    // colon before %2 serves the first name and the separator brings the others.
    // DIA_VENCIMENTO_REPRESENTANTE gets its value only here; the update leaves it alone.
    return QStringLiteral("INSERT INTO PARSIS (%1, DIA_VENCIMENTO_REPRESENTANTE) VALUES (:%2, %3)")
        .arg(colunas().join(QStringLiteral(", ")), colunas().join(QStringLiteral(", :")))
        .arg(DiaVencimentoComissaoNovaEmpresa);
}

QString sqlAlteracao()
{
    // EMPRESA finds the row and is not changed, so it stays out of the SET part, which reads
    // "INSTITUICAO = :INSTITUICAO, ENDERECO = :ENDERECO" and so on.
    QStringList sets;
    for (const QString& c : colunas())
        if (c != QLatin1String("EMPRESA"))
            sets << c + QStringLiteral(" = :") + c;
    return QStringLiteral("UPDATE PARSIS SET %1 WHERE EMPRESA = :EMPRESA").arg(sets.join(QStringLiteral(", ")));
}

// The city query reads the country too; the table keeps it in PAIS.
const char* const sqlCidade = "SELECT C.CADASTRO, C.NOME, C.ESTADO, C.PAIS CODIGO_PAIS, P.NOME NOME_PAIS "
                              "FROM CIDADE C LEFT JOIN PAIS P ON (P.CADASTRO = C.PAIS) WHERE C.CADASTRO = :CIDADE";

const QStringList estados = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
                             "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Field names in query1 for one city: with them PreencherCidade serves the company's and the
// accounting office's city with the same code.
struct ColunasCidade {
    const char* codigo;
    const char* nome;
    const char* estado;
};
// All three are stored in PARSIS for the company; for the accounting office only the code is, and
// name and state are read through the join.
constexpr ColunasCidade cidadeEmpresa{"CODIGO_CIDADE", "CIDADE", "ESTADO"};
constexpr ColunasCidade cidadeContabilidade{"CIDADE_CONTABILIDADE", "NOME_CIDADE_CONTABILIDADE",
                                            "ESTADO_CONTABILIDADE"};

// Puts several controls side by side as one form field. The layout makes them children of the new
// widget, and prepareLayout depends on it: it takes the parent of cbperfil_efd as the whole row.
QWidget* linha(QWidget* pai, std::initializer_list<QWidget*> campos)
{
    auto* w = new QWidget(pai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : campos)
        l->addWidget(c);
    l->addStretch();
    return w;
}

} // namespace

Tfrmparsis::Tfrmparsis(QWidget* parent) : ui::Screen(QStringLiteral("frmparsis"), parent)
{
    setWindowTitle(TituloParsis);
    TituloTelaAtiva = TituloParsis;
    AbrirParametrosEmpresa();
    // Two transactions, so that reading cities does not touch the pending company row: trquery1 is
    // committed or rolled back in screenClosing, trgeral is only rolled back.
    trgeral = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trquery1 = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trgeral->start();
    trquery1->start();
    query1 = std::make_unique<db::EditableDataset>(*trquery1, QString::fromUtf8(sqlSelecao));
    query1->setInsertSql(sqlInsercao());
    query1->setModifySql(sqlAlteracao());
    qrcidade = std::make_unique<db::Query>(*trgeral, QString::fromUtf8(sqlCidade));
    dsquery1 = new ui::DataSource(query1.get(), this);
    montar();
}

Tfrmparsis::~Tfrmparsis()
{
    // Deleted by hand while query1 still exists; as a child of the screen it would otherwise go
    // after the members, query1 among them.
    delete dsquery1;
    dsquery1 = nullptr;
}

void Tfrmparsis::montar()
{
    // Each edit is bound as it is made; capitals are the rule, and only the e-mail and home page
    // fields ask for small letters.
    auto texto = [this](const QString& coluna, ui::CharCase caixa = ui::CharCase::Upper) {
        auto* e = new ui::DataLineEdit(this);
        e->bind(dsquery1, coluna);
        e->setCharCase(caixa);
        return e;
    };
    auto rotulo = [this](const QString& t) { return new QLabel(t, this); };
    auto cidade = [this](const char* codigo, const char* nome) {
        auto* c = new ui::DataCodeEdit(this);
        c->bind(dsquery1, QString::fromLatin1(codigo));
        c->bindDescription(dsquery1, QString::fromLatin1(nome));
        c->codeEdit()->setFixedWidth(80);
        return c;
    };

    edtinstituicao = texto("INSTITUICAO");
    edtnome_fantasia = texto("NOME_FANTASIA");
    edtendereco = texto("ENDERECO");
    edtnumero = texto("NUMERO");
    edtnumero->setFixedWidth(70);
    edtbairro = texto("BAIRRO");
    edtcep = texto("CEP");
    edtcep->setEditMask(QStringLiteral("99.999-999"));
    edtcodigo_cidade = cidade(cidadeEmpresa.codigo, cidadeEmpresa.nome);
    cbestado = new ui::DataComboBox(this);
    cbestado->setTextItems(estados);
    cbestado->bind(dsquery1, QStringLiteral("ESTADO"));
    cbestado->setEnabled(false); // filled from the city
    edtcnpj = texto("CNPJ");
    edtie = texto("IE");
    edtinscricao_municipal = texto("INSCRICAO_MUNICIPAL");
    edtfone = texto("FONE");
    edtfone->setEditMask(QStringLiteral("(999) 9999-9999"));
    edtfax = texto("FAX");
    edtfax->setEditMask(QStringLiteral("(999) 9999-9999"));
    edtemail = texto("EMAIL", ui::CharCase::Lower);
    edthome_page = texto("HOME_PAGE", ui::CharCase::Lower);
    edtresponsavel = texto("RESPONSAVEL");
    cbperfil_efd = new ui::DataComboBox(this);
    cbperfil_efd->setTextItems({"A - Perfil A", "B - Perfil B", "C - Perfil C"});
    cbperfil_efd->bind(dsquery1, QStringLiteral("PERFIL_EFD"));
    cbindicador_tipo_atividade_efd = new ui::DataComboBox(this);
    cbindicador_tipo_atividade_efd->setTextItems(
        {QStringLiteral("0 - Industrial ou Equiparado a Industrial;"), QStringLiteral("1 - Prestador de serviços;"),
         QStringLiteral("2 - Atividade de comércio;"), QStringLiteral("3 - Atividade financeira;"),
         QStringLiteral("4 - Atividade imobiliária;"), QStringLiteral("9 - Outros.")});
    cbindicador_tipo_atividade_efd->bind(dsquery1, QStringLiteral("INDICADOR_TIPO_ATIVIDADE_EFD"));

    edtnome_contabilista = texto("NOME_CONTABILISTA");
    edtcpf_contabilista = texto("CPF_CONTABILISTA");
    edtcrc_contabilista = texto("CRC_CONTABILISTA");
    edtcnpj_contabilidade = texto("CNPJ_CONTABILIDADE");
    edtendereco_contabilidade = texto("ENDERECO_CONTABILIDADE");
    edtnumero_endereco_contabilidade = texto("NUMERO_ENDERECO_CONTABILIDADE");
    edtcomplemento_contabilidade = texto("COMPLEMENTO_CONTABILIDADE");
    edtbairro_contabilidade = texto("BAIRRO_CONTABILIDADE");
    edtcep_contabilidade = texto("CEP_CONTABILIDADE");
    edtcep_contabilidade->setEditMask(QStringLiteral("99.999-999"));
    edtcidade_contabilidade = cidade(cidadeContabilidade.codigo, cidadeContabilidade.nome);
    edtestado_contabilidade = texto("ESTADO_CONTABILIDADE");
    // Shows the state read with the city; it has no column of its own in PARSIS, so typing here
    // could not be stored.
    edtestado_contabilidade->setReadOnly(true);
    edtestado_contabilidade->setFocusPolicy(Qt::NoFocus);
    edtestado_contabilidade->setFixedWidth(40);
    edtfone_contabilidade = texto("FONE_CONTABILIDADE");
    edtfone_contabilidade->setEditMask(QStringLiteral("(999)9999-9999"));
    edtfax_contabilidade = texto("FAX_CONTABILIDADE");
    edtfax_contabilidade->setEditMask(QStringLiteral("(999)9999-9999"));
    edtemail_contabilidade = texto("EMAIL_CONTABILIDADE", ui::CharCase::Lower);

    cbinativo = new ui::DataCheckBox(QStringLiteral("Inativo"), this);
    cbinativo->bind(dsquery1, QStringLiteral("INATIVO"));
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnExcluir = new QPushButton(QStringLiteral("&Excluir"), this);
    btnExcluir->setEnabled(false); // the company row is never deleted here
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    for (QPushButton* b : {btnGravar, btnCancelar, btnExcluir, btnSair})
        b->setAutoDefault(false);

    // The city's name sits under its own caption, after the state.
    auto separarNome = [](ui::DataCodeEdit* c) {
        QLineEdit* nome = c->descriptionEdit();
        // removeWidget takes the edit out of the layout but does not delete it, so the same bound
        // edit goes on showing the name wherever linha() places it.
        c->layout()->removeWidget(nome);
        nome->setMinimumWidth(220);
        return nome;
    };
    QLineEdit* edtcidade = separarNome(edtcodigo_cidade);
    QLineEdit* edtnome_cidade_contabilidade = separarNome(edtcidade_contabilidade);

    gbempresa = new QGroupBox(QStringLiteral(" Informações da Empresa "), this);
    auto* fe = new QFormLayout(gbempresa);
    fe->addRow(QStringLiteral("Razão Social da Empresa"), edtinstituicao);
    fe->addRow(QStringLiteral("Nome Fantasia"), edtnome_fantasia);
    fe->addRow(QStringLiteral("Endereço"), linha(gbempresa, {edtendereco, rotulo("Número"), edtnumero}));
    fe->addRow(QStringLiteral("Bairro"), linha(gbempresa, {edtbairro, rotulo("Cep"), edtcep}));
    fe->addRow(QStringLiteral("Código Cidade"),
               linha(gbempresa, {edtcodigo_cidade, rotulo("Cidade"), edtcidade, rotulo("Estado"), cbestado}));
    fe->addRow(QStringLiteral("CNPJ / CPF"),
               linha(gbempresa, {edtcnpj, rotulo("Inscrição Estadual"), edtie, rotulo("Inscrição Municipal"),
                                 edtinscricao_municipal}));
    fe->addRow(QStringLiteral("Fone"), linha(gbempresa, {edtfone, rotulo("Fax"), edtfax}));
    fe->addRow(QStringLiteral("E-Mail"), linha(gbempresa, {edtemail, rotulo("Home Page"), edthome_page}));
    fe->addRow(QStringLiteral("Responsável"), edtresponsavel);
    fe->addRow(QStringLiteral("Perfil EFD"),
               linha(gbempresa, {cbperfil_efd, rotulo("Indicador de Tipo de Atividade EFD"),
                                 cbindicador_tipo_atividade_efd}));

    gbcontabilista = new QGroupBox(QStringLiteral(" Informações do Contabilista "), this);
    auto* fc = new QFormLayout(gbcontabilista);
    fc->addRow(QStringLiteral("Nome do Contabilista"), edtnome_contabilista);
    fc->addRow(QStringLiteral("CPF Contabilista"),
               linha(gbcontabilista, {edtcpf_contabilista, rotulo("CRC Contabilista"), edtcrc_contabilista,
                                      rotulo("CNPJ Contabilidade"), edtcnpj_contabilidade}));
    fc->addRow(QStringLiteral("Endereço da Contabilidade"),
               linha(gbcontabilista, {edtendereco_contabilidade, rotulo("Número"), edtnumero_endereco_contabilidade}));
    fc->addRow(QStringLiteral("Complemento da Contabilidade"), edtcomplemento_contabilidade);
    fc->addRow(QStringLiteral("Bairro da Contabilidade"),
               linha(gbcontabilista, {edtbairro_contabilidade, rotulo("Cep"), edtcep_contabilidade}));
    fc->addRow(QStringLiteral("Cidade"),
               linha(gbcontabilista, {edtcidade_contabilidade, rotulo("Nome da Cidade"), edtnome_cidade_contabilidade,
                                      rotulo("Estado"), edtestado_contabilidade}));
    fc->addRow(QStringLiteral("Fone"),
               linha(gbcontabilista, {edtfone_contabilidade, rotulo("Fax"), edtfax_contabilidade}));
    fc->addRow(QStringLiteral("E-Mail"), edtemail_contabilidade);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cbinativo);
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnCancelar, btnExcluir, btnSair})
        botoes->addWidget(b);
    auto* principal = new QVBoxLayout(this);
    principal->addWidget(gbempresa);
    principal->addWidget(gbcontabilista);
    principal->addLayout(botoes);

    declareAction(QStringLiteral("gravar"), {[this](ui::Trigger) { btnGravarClick(); }, btnGravar});
    declareAction(QStringLiteral("cancelar"), {[this](ui::Trigger) { Carregar(); }, btnCancelar});
    declareAction(QStringLiteral("sair"), {[this](ui::Trigger) { close(); }, btnSair});

    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    // Same wiring for both cities. The lambdas run long after the loop, so they copy contabilidade
    // and c instead of referring to them.
    for (bool contabilidade : {false, true}) {
        ui::DataCodeEdit* c = contabilidade ? edtcidade_contabilidade : edtcodigo_cidade;
        c->setLookup([this, contabilidade](ui::Trigger) { PesquisarCidade(contabilidade); });
        c->setOpenRegistration([this] { abrirCadastroCidade(); });
        connect(c, &ui::DataCodeEdit::left, this, [this, contabilidade, c] {
            // The leading zero makes an empty field a number, 0; "15" becomes "015", read in base
            // ten as 15. Leaving the field empty thus also runs the lookup, which clears name and
            // state when no city has code 0.
            PreencherCidade(contabilidade, (QStringLiteral("0") + c->codeEdit()->text().trimmed()).toInt());
        });
    }
    connect(edtcnpj, &ui::DataLineEdit::left, this, &Tfrmparsis::edtcnpjExit);
    connect(edtcpf_contabilista, &ui::DataLineEdit::left, this, &Tfrmparsis::edtcpf_contabilistaExit);
    connect(edtcnpj_contabilidade, &ui::DataLineEdit::left, this, &Tfrmparsis::edtcnpj_contabilidadeExit);
    for (QWidget* w : std::initializer_list<QWidget*>{edtinstituicao, edtendereco, edtbairro,
                                                      edtcodigo_cidade->codeEdit(),
                                                      edtcidade_contabilidade->codeEdit()})
        w->installEventFilter(this);
}

bool Tfrmparsis::eventFilter(QObject* objeto, QEvent* evento)
{
    // Selecting at once could be undone by the mouse press that brought the focus, so it waits for
    // the event loop. With the edit as the timer's context, nothing runs if it is gone by then.
    // The event itself goes on as usual.
    if (evento->type() == QEvent::FocusIn)
        if (auto* e = qobject_cast<QLineEdit*>(objeto))
            QTimer::singleShot(0, e, [e] { e->selectAll(); });
    return ui::Screen::eventFilter(objeto, evento);
}

void Tfrmparsis::screenShown()
{
    prepareLayout();
    Carregar();
}

void Tfrmparsis::prepareLayout()
{
    // GERA_SPED_FISCAL decides what is shown, not what is stored: hidden controls stay bound, and
    // the update still writes their columns.
    const bool sped = ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"));
    // The parent is the row widget made by linha(); setRowVisible below hides the row's caption
    // too.
    cbperfil_efd->parentWidget()->setVisible(sped);
    if (auto* f = qobject_cast<QFormLayout*>(gbempresa->layout()))
        f->setRowVisible(cbperfil_efd->parentWidget(), sped);
    gbcontabilista->setVisible(sped);
    edtinstituicao->setFixedWidth(sped ? 491 : 592);
}

void Tfrmparsis::Carregar()
{
    // Lasts until the method returns, so the cancel, the reopening and the first values all happen
    // under it.
    ui::LoadingGuard guarda(*dsquery1);
    if (query1->isActive() && query1->isEditing())
        query1->cancel();
    query1->close();
    query1->setInt("EMPRESA", EmpresaAtual);
    query1->open();
    if (query1->isEmpty()) {
        // A company without a row gets one here, in memory only: it reaches the table when
        // btnGravarClick posts it. The key is set by hand because no control shows it.
        query1->append();
        query1->field("EMPRESA").setInt(EmpresaAtual);
        // Not null in the table; the login lists only companies with "1".
        query1->field("INATIVO").setString(QStringLiteral("1"));
    } else {
        query1->edit();
    }
    edtinstituicao->setFocus();
}

bool Tfrmparsis::saindo() const
{
    // Asked while a field is being left: the focused widget then tells where the user is going.
    // Sair and Cancelar give up the input, so a wrong number must not hold the user back; Gravar
    // is not among them and meets the check.
    const QWidget* foco = QApplication::focusWidget();
    return foco && (foco == btnSair || foco == btnCancelar);
}

void Tfrmparsis::recusar(ui::DataLineEdit* campo, const QString& mensagem, bool selecionar)
{
    // Counted as refused: a button clicked to leave the field is not pressed.
    RecusarCodigoDigitado(campo, mensagem);
    if (selecionar)
        QTimer::singleShot(0, campo, [campo] { campo->selectAll(); });
}

// Takes either document: 11 digits are a CPF, 14 a CNPJ, counted without punctuation. Twelve
// digits fit neither, and the field is refused without being rewritten. An empty field passes here
// and is caught by btnGravarClick.
void Tfrmparsis::edtcnpjExit()
{
    if (saindo())
        return;
    const QString d = ExtrairDigitos(edtcnpj->text());
    if (d.isEmpty())
        return;
    if (d.size() == 11) {
        // The masked number is put into the field before its check digits are tested, so a refused
        // one stays on screen for correction.
        query1->field("CNPJ").setString(FormatarCpf(d));
        if (!ValidarDigitoCpf(d))
            recusar(edtcnpj, QStringLiteral("C.P.F. Inválido.  Verifique..."), true);
    } else if (d.size() == 14) {
        const QString cnpj = FormatarCnpj(d);
        query1->field("CNPJ").setString(cnpj);
        // This check is given the masked text, while ValidarDigitoCpf is given the bare digits;
        // documentoContabilidade keeps to the same.
        if (!ValidarDigitoCnpj(cnpj))
            recusar(edtcnpj, QStringLiteral("C.N.P.J.  inválido.  Verifique..."), true);
    } else {
        recusar(edtcnpj, QStringLiteral("C.N.P.J. ou C.P.F. Inválido. Verifique..."), false);
    }
}

// The accountant's CPF and the office's CNPJ: only their own length is
// taken, masked; anything else, or a wrong check digit, is refused.
void Tfrmparsis::documentoContabilidade(ui::DataLineEdit* campo, const QString& coluna, bool cpf)
{
    if (saindo())
        return;
    const QString d = ExtrairDigitos(campo->text());
    // Empty is allowed: neither field is among those btnGravarClick asks for.
    if (d.isEmpty())
        return;
    const QString invalido = cpf ? QStringLiteral("C.P.F.  inválido.  Verifique...")
                                 : QStringLiteral("C.N.P.J.  inválido.  Verifique...");
    if (d.size() != (cpf ? 11 : 14)) {
        recusar(campo, cpf ? invalido : QStringLiteral("C.N.P.J. inválido.  Verifique..."), true);
        return;
    }
    const QString mascarado = cpf ? FormatarCpf(d) : FormatarCnpj(d);
    query1->field(coluna).setString(mascarado);
    if (!(cpf ? ValidarDigitoCpf(d) : ValidarDigitoCnpj(mascarado)))
        recusar(campo, invalido, true);
}

void Tfrmparsis::edtcpf_contabilistaExit()
{
    documentoContabilidade(edtcpf_contabilista, QStringLiteral("CPF_CONTABILISTA"), true);
}

void Tfrmparsis::edtcnpj_contabilidadeExit()
{
    documentoContabilidade(edtcnpj_contabilidade, QStringLiteral("CNPJ_CONTABILIDADE"), false);
}

void Tfrmparsis::PreencherCidade(bool contabilidade, int codigo)
{
    const ColunasCidade& c = contabilidade ? cidadeContabilidade : cidadeEmpresa;
    if (!query1->isEditing())
        query1->edit();
    qrcidade->close();
    trgeral->ensureActive();
    qrcidade->setInt("CIDADE", codigo);
    qrcidade->open();
    if (qrcidade->isEmpty()) {
        // An unknown code clears the name and state with it, so the old city is not left beside an
        // empty code.
        for (const char* coluna : {c.codigo, c.nome, c.estado})
            query1->field(QString::fromLatin1(coluna)).setNull();
        return;
    }
    // Code, name and state come from the same record, so the three agree. For the accounting
    // office the last two only feed the display.
    query1->field(QString::fromLatin1(c.codigo)).setInt(qrcidade->field("CADASTRO").asInt());
    query1->field(QString::fromLatin1(c.nome)).setString(qrcidade->field("NOME").asString());
    query1->field(QString::fromLatin1(c.estado)).setString(qrcidade->field("ESTADO").asString());
}

void Tfrmparsis::PesquisarCidade(bool contabilidade)
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QStringLiteral("IDXNOME_CIDADE");
    const RespostaPesquisa r =
        Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cidade"), nullptr, true); });
    // Screens set this global to their own title, as this one's constructor does, so it is set
    // back once the lookup is over.
    TituloTelaAtiva = windowTitle();
    if (r.escolheu())
        PreencherCidade(contabilidade, r.codigo);
    // The focus returns to the code whether or not a city was chosen; leaving the field later
    // looks the code up again.
    ui::DataLineEdit* codigo = (contabilidade ? edtcidade_contabilidade : edtcodigo_cidade)->codeEdit();
    codigo->setFocus();
    codigo->selectAll();
}

void Tfrmparsis::abrirCadastroCidade()
{
    AbrirFormulario(QStringLiteral("Tfrmcad_cidade"), nullptr, true);
    TituloTelaAtiva = windowTitle();
    TelaAtual = CodigoTelaSistema(objectName());
}

void Tfrmparsis::btnGravarClick()
{
    // Bound controls hand their text to query1 first; the field in focus may not have done so yet,
    // and the checks below read query1.
    dsquery1->storeAll();
    auto valor = [this](const char* coluna) {
        const db::Field f = query1->field(QString::fromLatin1(coluna));
        return f.asString();
    };
    // Checked in this order, stopping at the first empty one, which gets the focus. CODIGO_CIDADE
    // is also empty when PreencherCidade did not find the city.
    const struct {
        const char* coluna;
        const char* nome;
        QWidget* campo;
    } exigidos[] = {{"INSTITUICAO", "Razão Social / Nome da Empresa", edtinstituicao},
                    {"CNPJ", "C.N.P.J / C.P.F", edtcnpj},
                    {"CODIGO_CIDADE", "Código da Cidade", edtcodigo_cidade->codeEdit()}};
    for (const auto& e : exigidos)
        if (CampoTextoObrigatorio(valor(e.coluna), QString::fromUtf8(e.nome))) {
            e.campo->setFocus();
            return;
        }
    try {
        if (!query1->isEditing())
            query1->edit();
        // Only posted, not committed: close() below leads to screenClosing, which commits.
        query1->post();
    } catch (const std::exception& erro) {
        // Nothing was stored; the row stays on screen to be saved again.
        TraduzirErroBanco(erro);
        return;
    }
    close();
}

bool Tfrmparsis::linhaGravada()
{
    // Needs any pending edit cancelled first, as screenClosing does: a row only appended would
    // otherwise count as stored. After the cancel, a row is there only if it was read or posted.
    if (query1->isActive())
        return !query1->isEmpty();
    // Never loaded (the access check refused the screen): what is stored counts.
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT EMPRESA FROM PARSIS WHERE EMPRESA = :EMPRESA"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.open();
    return !q.isEmpty();
}

void Tfrmparsis::screenClosing()
{
    // The steps below commit, tell the session or show a message, so a second closing must not
    // repeat them.
    if (fechado_)
        return;
    fechado_ = true;
    if (query1->isActive() && query1->isEditing())
        query1->cancel();
    try {
        if (linhaGravada()) {
            // Committed before the parameters are read again, so that dm gets the saved values.
            // After a cancelled edit there is nothing to write, and the same path simply ends the
            // transaction.
            trquery1->commit();
            if (dm) {
                dm->AbrirParametrosEmpresa();
                ReiniciarEstadoSessao({MudancaSessao::Parametros, EmpresaAtual, UsuarioAtual});
            }
        } else {
            // The start-up that opened the screen ends the program.
            MensagemAtencao(MensagemEmpresaNaoInformada);
            trquery1->rollback();
        }
    } catch (const std::exception& erro) {
        TraduzirErroBanco(erro);
    }
    query1->close();
    qrcidade->close();
    // Only cities were read in this transaction, so there is nothing to keep.
    if (trgeral->isActive())
        trgeral->rollback();
}

void RegistrarTelasParametros()
{
    // Screens are opened by name through AbrirFormulario, so these texts have to match what
    // callers pass. Each function builds a new screen when it is called; registering creates none.
    RegistrarFormulario(QStringLiteral("Tfrmparsis"), [] { return new Tfrmparsis; });
    RegistrarFormulario(QStringLiteral("Tfrmparametro_sistema"), [] { return new Tfrmparametro_sistema; });
}
