/*
 * Keeps a mailing and its list of recipients on one screen: the header row lives in query1, the
 * entries in the grid's dataset, and both are tied by EMPRESA and NUMERO. The header's TIPO
 * decides which register the recipients come from, and with it the grid columns, the lookup, the
 * registration screen and the printed list. Recipients are typed one at a time or inserted in bulk
 * by the filter, and either way the header has to be stored first. A save asked for at the save
 * button goes on to request the sending, while a save made on the way into the grid or the filter
 * does not.
 */
#include "parties/umov_mala_direta.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "parties/mala_direta.h"
#include "services/email.h"
#include "services/envio_mala_direta.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/file_dialogs.h"

#include <QDate>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoMalaDireta()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("MALA_DIRETA");
    d.chave = QStringLiteral("NUMERO");
    d.rotuloDescricao = QStringLiteral("Descrição da Mala Direta");
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.teclaHistoricoCliente = false;
    d.observacaoComoReferencia = true;
    d.abreComConsulta = false;
    // These columns appear again in the INSERT and refresh statements set at the end of the
    // constructor. A column added here has to be added to both of them as well.
    d.campos = {QStringLiteral("EMISSAO"),          QStringLiteral("DESCRICAO"),
                QStringLiteral("ASSUNTO"),          QStringLiteral("TEXTO_CORPO_EMAIL"),
                QStringLiteral("ARQUIVO_ANEXO"),    QStringLiteral("RAMO_ATIVIDADE"),
                QStringLiteral("TIPO"),             QStringLiteral("FILTRA_EMAIL_NFE"),
                QStringLiteral("FILTRA_EMAIL_COMPRAS"), QStringLiteral("FILTRA_EMAIL_FINANCEIRO")};
    // Written when a mailing is created and by the sender, never by a save.
    d.camposLeitura = {QStringLiteral("STATUS")};
    return d;
}

// The register's columns of a kind in the entry select: NOME_CLIENTE, FONE_CLIENTE...
QString sufixoTipoMalaDireta(const QString& tipo)
{
    // The table name does two jobs: preencherEntrada selects from it, and the grid and the report
    // append it to NOME_ and FONE_. It must therefore match the aliases in the entry selects.
    return TabelaTipoMalaDireta(tipo);
}

// TIPO is tested inside each join, because one code may exist in all three registers. With TIPO
// 'Fornecedor' and CLIENTE 12, NOME_FORNECEDOR comes from supplier 12 and NOME_CLIENTE stays null
// even if customer 12 exists. The outer joins keep an entry whose party is no longer registered.
const char* const sqlEntradasMalaDireta =
    "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.CLIENTE, I.EMAIL_ENVIADO, I.EMAIL, "
    "C.NOME NOME_CLIENTE, F.NOME NOME_FORNECEDOR, R.NOME NOME_REPRESENTANTE_VENDA, "
    "C.FONE FONE_CLIENTE, F.FONE FONE_FORNECEDOR, R.FONE FONE_REPRESENTANTE_VENDA "
    "FROM IT_MALA_DIRETA I "
    "LEFT OUTER JOIN MALA_DIRETA M ON (M.EMPRESA = I.EMPRESA AND M.NUMERO = I.NUMERO) "
    "LEFT OUTER JOIN CLIENTE C ON (M.TIPO = 'Cliente' AND C.EMPRESA = I.EMPRESA AND C.CADASTRO = I.CLIENTE) "
    "LEFT OUTER JOIN FORNECEDOR F ON (M.TIPO = 'Fornecedor' AND F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.CLIENTE) "
    "LEFT OUTER JOIN REPRESENTANTE_VENDA R ON (M.TIPO = 'Representante' AND R.EMPRESA = I.EMPRESA "
    "AND R.CADASTRO = I.CLIENTE) "
    "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.NUMERO, I.SEQ";

} // namespace

// The fields are created first, then montar() runs, and only afterwards come the statements, the
// grid's exits and the first load of entries, which need query1 and the fields in place.
Tfrmmov_mala_direta::Tfrmmov_mala_direta(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_mala_direta"), QStringLiteral("Emissão da Mala Direta..."),
                       declaracaoMalaDireta(), parent)
{
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));
    // Mailings have no lookup.
    if (btnConsultaDescricao)
        btnConsultaDescricao->hide();
    setMinimumWidth(920);

    cbfiltro = new ui::DataComboBox(this);
    cbfiltro->setObjectName(QStringLiteral("cbfiltro"));
    cbfiltro->setTextItems({TipoMalaDiretaCliente, TipoMalaDiretaFornecedor, TipoMalaDiretaRepresentante});
    cbfiltro->bind(dsquery, QStringLiteral("TIPO"));
    adicionarCampo(QStringLiteral("Filtro"), cbfiltro);
    // Choosing another kind changes which name and phone columns the grid must show, so the layout
    // is rebuilt at once.
    connect(cbfiltro, &ui::DataComboBox::changedByUser, this, [this] { aplicarLayoutTipo(); });

    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"));
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));

    CampoReferencia ramo;
    ramo.cadastro = cadastros::ramoAtividade();
    ramo.coluna = QStringLiteral("RAMO_ATIVIDADE");
    ramo.rotulo = QStringLiteral("Ramo / Atividade");
    ramo.indiceAposPesquisa = QStringLiteral("IDXNOME_CLIENTE");
    ramo.tamanhoDescricao = 50;
    edtramo_atividade = adicionarReferencia(ramo);
    edtramo_atividade->setObjectName(QStringLiteral("edtramo_atividade"));

    btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    gbtipo_email = new QGroupBox(QStringLiteral(" Tipo de Email "), this);
    gbtipo_email->setObjectName(QStringLiteral("gbtipo_email"));
    auto* tipos = new QHBoxLayout(gbtipo_email);
    // Builds one check box bound to its own column. The rest of the screen reads the stored value
    // "2" as ticked and the default "1" as not ticked.
    auto marcador = [this, tipos](const QString& texto, const QString& coluna, const QString& nome) {
        auto* c = new ui::DataCheckBox(texto, gbtipo_email);
        c->setObjectName(nome);
        c->bind(dsquery, coluna);
        tipos->addWidget(c);
        return c;
    };
    cbemail_nfe = marcador(QStringLiteral("NF-e"), QStringLiteral("FILTRA_EMAIL_NFE"), QStringLiteral("cbemail_nfe"));
    cbemail_compras =
        marcador(QStringLiteral("Compras"), QStringLiteral("FILTRA_EMAIL_COMPRAS"), QStringLiteral("cbemail_compras"));
    cbemail_financeiro = marcador(QStringLiteral("Financeiro"), QStringLiteral("FILTRA_EMAIL_FINANCEIRO"),
                                  QStringLiteral("cbemail_financeiro"));
    auto* linhaFiltro = new QWidget(this);
    auto* lf = new QHBoxLayout(linhaFiltro);
    lf->setContentsMargins(0, 0, 0, 0);
    lf->addWidget(btnfiltrar);
    lf->addWidget(gbtipo_email);
    lf->addStretch(1);
    formulario()->addRow(linhaFiltro);
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("filtrar"), ui::Trigger::Button); });
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { filtrar(); }, nullptr});

    // The recipients.
    dbmala_direta = new GradeDetalhe(*trquery1, this);
    dbmala_direta->setObjectName(QStringLiteral("dbmala_direta"));
    dbmala_direta->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item ?");
    // This is a reference to the grid's own dataset, so the statements and handlers set below act
    // on the rows the user sees.
    auto& entradas = dbmala_direta->dados;
    entradas.setSelectSql(QString::fromLatin1(sqlEntradasMalaDireta));
    entradas.setInsertSql(QStringLiteral("INSERT INTO IT_MALA_DIRETA (EMPRESA, NUMERO, SEQ, CLIENTE, EMAIL_ENVIADO, EMAIL) "
                                         "VALUES (:EMPRESA, :NUMERO, :SEQ, :CLIENTE, :EMAIL_ENVIADO, :EMAIL)"));
    // The row is found by the key it was loaded with, and the key columns are not rewritten. An
    // edit can change the recipient, the address list and the sent mark, but not the entry's SEQ.
    entradas.setModifySql(QStringLiteral("UPDATE IT_MALA_DIRETA SET CLIENTE = :CLIENTE, EMAIL_ENVIADO = :EMAIL_ENVIADO, "
                                         "EMAIL = :EMAIL WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO "
                                         "AND SEQ = :OLD_SEQ"));
    entradas.setDeleteSql(QStringLiteral("DELETE FROM IT_MALA_DIRETA WHERE EMPRESA = :OLD_EMPRESA "
                                         "AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // A new entry takes its key from the mailing on screen, which is why the header must already
    // have its number. SEQ is not set here; it comes from proximaSequencia.
    entradas.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(numeroMostrado());
        r.field(QStringLiteral("EMAIL_ENVIADO")).setString(QStringLiteral("Não"));
    };
    dbmala_direta->numerarAoGravar(QStringLiteral("SEQ"), [this] { return proximaSequencia(); });
    // A typed code is read in the kind's register; a code of no active party
    // that accepts mailings empties the entry.
    entradas.setTextSetter(QStringLiteral("CLIENTE"), [this](db::Field, const QString& texto) -> QVariant {
        // The leading zero makes unusable text read as 0: "12" becomes "012" and gives 12, while
        // "", "abc" and "-5" become "0", "0abc" and "0-5" and give 0.
        const int codigo = QStringLiteral("0%1").arg(texto.trimmed()).toInt();
        if (codigo > 0 && preencherEntrada(codigo))
            return codigo;
        // Code 0 clears the name, phone and address left by an earlier code. The null returned for
        // CLIENTE is what makes the handler below drop the entry after it is posted.
        preencherEntrada(0);
        return QVariant();
    });
    dbmala_direta->aposPostar = [](db::RecordSet& r) {
        // An entry left without a recipient is not kept.
        if (r.field(QStringLiteral("CLIENTE")).isNull())
            r.remove();
    };
    // The kind is fixed while the mailing has entries.
    auto aposPostarGrade = entradas.afterPost;
    // The handler already installed is captured and called first, since assigning a new one
    // without it would lose what it does.
    entradas.afterPost = [this, aposPostarGrade](db::RecordSet& r) {
        if (aposPostarGrade)
            aposPostarGrade(r);
        // Codes already entered belong to one register, so changing the kind under them would make
        // the same numbers point to other parties.
        cbfiltro->setEnabled(dbmala_direta->dados.isEmpty());
        atualizarContador();
    };
    auto aposExcluirGrade = entradas.afterDelete;
    // Removing an entry can only free the kind, never lock it, so the combo is touched just when
    // the last entry has gone.
    entradas.afterDelete = [this, aposExcluirGrade](db::RecordSet& r) {
        if (aposExcluirGrade)
            aposExcluirGrade(r);
        if (dbmala_direta->dados.isEmpty())
            cbfiltro->setEnabled(true);
        atualizarContador();
    };
    // The line below the grid shows the whole address list of the current entry, which may be
    // wider than its column. It is emptied when there is no current row.
    entradas.afterScroll = [this](db::RecordSet& r) {
        RxDBComboEdit1->setText(r.isActive() && !r.isEmpty() ? r.field(QStringLiteral("EMAIL")).asString()
                                                             : QString());
    };
    // The header is saved before the user enters the grid, and the result of that save is handed
    // back to the grid.
    dbmala_direta->aoEntrar = [this] { return entrarGrade(); };
    dbmala_direta->colunaSaida = QStringLiteral("CLIENTE");
    // An entry with no code marks the end of typing. The fields to go to from there are set after
    // montar(), because edtassunto does not exist yet at this point.
    dbmala_direta->saiNoEnter = [this] {
        return dbmala_direta->dados.field(QStringLiteral("CLIENTE")).isNull();
    };
    dbmala_direta->colunaSubida = QStringLiteral("CLIENTE");
    dbmala_direta->setMinimumHeight(180);
    formulario()->addRow(dbmala_direta);

    RxDBComboEdit1 = new QLineEdit(this);
    RxDBComboEdit1->setObjectName(QStringLiteral("RxDBComboEdit1"));
    RxDBComboEdit1->setReadOnly(true);
    lblcontador = new QLabel(this);
    lblcontador->setObjectName(QStringLiteral("lblcontador"));
    atualizarContador();
    btnmarcar_nao_enviado = new QPushButton(QStringLiteral("Marcar todos como não enviado"), this);
    btnmarcar_nao_enviado->setObjectName(QStringLiteral("btnmarcar_nao_enviado"));
    connect(btnmarcar_nao_enviado, &QPushButton::clicked, this,
            [this] { runAction(QStringLiteral("marcar_nao_enviado"), ui::Trigger::Button); });
    declareAction(QStringLiteral("marcar_nao_enviado"), {[this](ui::Trigger) { marcarNaoEnviado(); }, nullptr});
    auto* linhaEmail = new QWidget(this);
    auto* le = new QHBoxLayout(linhaEmail);
    le->setContentsMargins(0, 0, 0, 0);
    le->addWidget(RxDBComboEdit1, 1);
    le->addWidget(lblcontador);
    le->addWidget(btnmarcar_nao_enviado);
    formulario()->addRow(linhaEmail);

    edtassunto = adicionarTexto(QStringLiteral("Assunto do Email da Mala Direta"), QStringLiteral("ASSUNTO"),
                                ui::CharCase::Normal);
    edtendereco_arquivo_mala_direta = adicionarTexto(QStringLiteral("Arquivo a ser vinculado à Mala Direta"),
                                                     QStringLiteral("ARQUIVO_ANEXO"), ui::CharCase::Normal);
    edtendereco_arquivo_mala_direta->setObjectName(QStringLiteral("edtendereco_arquivo_mala_direta"));
    cbabrir_arquivo = new QToolButton(this);
    cbabrir_arquivo->setObjectName(QStringLiteral("cbabrir_arquivo"));
    cbabrir_arquivo->setText(QStringLiteral("..."));
    cbabrir_arquivo->setToolTip(QStringLiteral("Clique para adicionar o Arquivo..."));
    adicionarCampo(QString(), cbabrir_arquivo);
    juntarNaLinha(edtendereco_arquivo_mala_direta, cbabrir_arquivo);
    connect(cbabrir_arquivo, &QToolButton::clicked, this,
            [this] { runAction(QStringLiteral("abrir_arquivo"), ui::Trigger::Button); });
    declareAction(QStringLiteral("abrir_arquivo"), {[this](ui::Trigger) { escolherArquivo(); }, nullptr, Qt::Key_F4,
                                                    false, false, edtendereco_arquivo_mala_direta});
    metexto_corpo_email = adicionarMemo(QStringLiteral("Texto exibido no Corpo do Email da Mala Direta"),
                                        QStringLiteral("TEXTO_CORPO_EMAIL"));
    metexto_corpo_email->setMinimumHeight(90);
    edtstatus = adicionarTexto(QStringLiteral("Status"), QStringLiteral("STATUS"), ui::CharCase::Normal);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    // STATUS is shown but cannot be typed or reached with Tab, since it is not among the columns a
    // save writes.
    edtstatus->setReadOnly(true);
    edtstatus->setFocusPolicy(Qt::NoFocus);
    edtstatus->setMaximumWidth(120);
    juntarNaLinha(cbfiltro, edtstatus);

    btnemail = adicionarBotao(QStringLiteral("E-mail"), QStringLiteral("btnemail"), btnGravar);
    declareAction(QStringLiteral("email"), {[this](ui::Trigger) { SolicitarEnvio(); }, btnemail});
    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnemail);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});

    // The two statements below are set after montar() so that they stay in force over whatever it
    // puts on query1.
    montar();
    // STATUS is stored only when a mailing is created.
    query1->setInsertSql(QStringLiteral(
        "INSERT INTO MALA_DIRETA (EMPRESA, NUMERO, EMISSAO, DESCRICAO, ASSUNTO, TEXTO_CORPO_EMAIL, ARQUIVO_ANEXO, "
        "RAMO_ATIVIDADE, TIPO, FILTRA_EMAIL_NFE, FILTRA_EMAIL_COMPRAS, FILTRA_EMAIL_FINANCEIRO, STATUS) VALUES "
        "(:EMPRESA, :NUMERO, :EMISSAO, :DESCRICAO, :ASSUNTO, :TEXTO_CORPO_EMAIL, :ARQUIVO_ANEXO, :RAMO_ATIVIDADE, "
        ":TIPO, :FILTRA_EMAIL_NFE, :FILTRA_EMAIL_COMPRAS, :FILTRA_EMAIL_FINANCEIRO, :STATUS)"));
    // The sender's STATUS is no change of the user's row: a save after a send
    // compares only the columns the screen writes.
    query1->setRefreshSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, EMISSAO, DESCRICAO, ASSUNTO, TEXTO_CORPO_EMAIL, ARQUIVO_ANEXO, RAMO_ATIVIDADE, TIPO, "
        "FILTRA_EMAIL_NFE, FILTRA_EMAIL_COMPRAS, FILTRA_EMAIL_FINANCEIRO FROM MALA_DIRETA "
        "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    dbmala_direta->destinoSaida = edtassunto;
    dbmala_direta->destinoSubida = edtramo_atividade;
    aplicarLayoutTipo();
    // The keys are handed over once the columns exist. The reload that follows applies the layout
    // again and sets the combo, the counter and the address line to match the rows found.
    dbmala_direta->definirTeclas(keys());
    reabrirEntradas();
}

Tfrmmov_mala_direta::~Tfrmmov_mala_direta() = default;

// The kind is read from the row and not from the combo, so what is stored and what is shown agree.
// With no open row, or a null TIPO, it counts as customer, so callers always get a usable kind.
QString Tfrmmov_mala_direta::tipo() const
{
    if (query1 && query1->isActive() && !query1->field(QStringLiteral("TIPO")).isNull())
        return query1->field(QStringLiteral("TIPO")).asString();
    return TipoMalaDiretaCliente;
}

// Gives 0 when no row is open, and imprimir treats 0 as no mailing.
int Tfrmmov_mala_direta::numeroMostrado() const
{
    return query1 && query1->isActive() ? query1->field(QStringLiteral("NUMERO")).asInt() : 0;
}

// Runs after each reload and each change of kind. The column names are built from the kind, so
// NOME_ and FONE_ always point to the join that can have data.
void Tfrmmov_mala_direta::aplicarLayoutTipo()
{
    const QString t = tipo();
    const QString sufixo = sufixoTipoMalaDireta(t);
    dbmala_direta->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Seq"), 40, {}, {}, {}, {}, true},
        {QStringLiteral("CLIENTE"), t, 80, {}, {}, {}, {}, false},
        {QStringLiteral("NOME_") + sufixo, QStringLiteral("Nome / Razão Social"), 300, {}, {}, {}, {}, true},
        {QStringLiteral("FONE_") + sufixo, QStringLiteral("Fone"), 110, {}, {}, {}, {}, true},
        {QStringLiteral("EMAIL"), QStringLiteral("Email"), 250, {}, {}, {}, {}, true},
        {QStringLiteral("EMAIL_ENVIADO"), QStringLiteral("Enviado"), 60, Qt::AlignCenter, {}, {}, {}, true},
    });
    // The lookup and registration callbacks ask for the kind when they run, so they follow a later
    // change of it.
    dbmala_direta->colunaCodigo(QStringLiteral("CLIENTE"), [this] { return pesquisarDestinatario(); },
                                [this] { return cadastrarDestinatario(); });
    // CLIENTE is the one column not skipped. The others are filled from the code, by the numbering
    // or by the sender.
    dbmala_direta->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("NOME_") + sufixo,
                                     QStringLiteral("FONE_") + sufixo, QStringLiteral("EMAIL"),
                                     QStringLiteral("EMAIL_ENVIADO")};
    // The boxes choose among the three addresses of a customer. For the other kinds a single EMAIL
    // column is read, so there is nothing to choose.
    gbtipo_email->setVisible(t == TipoMalaDiretaCliente);
}

void Tfrmmov_mala_direta::reabrirEntradas()
{
    // A mailing not yet stored asks for entries of number 0 instead of the number its row may
    // carry, so rows stored under that number are not shown as its own.
    const bool novo = !query1->isActive() || query1->state() == db::DatasetState::Insert;
    const int numero = novo ? 0 : numeroMostrado();
    dbmala_direta->reabrir([numero](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero);
    });
    // The handlers after a post or a delete cover single entries only. After a full reload the
    // combo and the counter have to be set here.
    cbfiltro->setEnabled(dbmala_direta->dados.isEmpty());
    atualizarContador();
    aplicarLayoutTipo();
    RxDBComboEdit1->setText(dbmala_direta->dados.isEmpty()
                                ? QString()
                                : dbmala_direta->dados.field(QStringLiteral("EMAIL")).asString());
}

void Tfrmmov_mala_direta::atualizarContador()
{
    int n = 0;
    auto& d = dbmala_direta->dados;
    // An entry still being typed is not counted: with a record count of 4 in Insert state the
    // label shows 3. The lower limit of 0 below covers an insert on a list whose count is 0.
    if (d.isActive())
        n = d.recordCount() - (d.state() == db::DatasetState::Insert ? 1 : 0);
    lblcontador->setText(QString::number(std::max(0, n)) + QStringLiteral(" registros"));
}

// Takes the highest stored SEQ plus one, so gaps are not filled: 1, 2 and 5 give 6. It reads
// through trquery1 and so sees entries inserted there but not yet committed, which the bulk insert
// relies on.
int Tfrmmov_mala_direta::proximaSequencia()
{
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_MALA_DIRETA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroMostrado());
    q.open();
    // MAX over no rows still returns one row, holding null, so the first entry of a mailing gets
    // 1.
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

// Counts what is stored and not what the grid holds, because the sender works from the table. A
// mailing still being inserted has nothing stored and gives 0.
int Tfrmmov_mala_direta::quantidadeEntradas()
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert)
        return 0;
    db::Query q(*trquery1, QStringLiteral("SELECT COUNT(*) FROM IT_MALA_DIRETA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroMostrado());
    q.open();
    return q.field(0).asInt();
}

// Copies name, phone and address list of a party into the current entry and tells whether the code
// was accepted. Code 0 skips the query and leaves all three empty.
bool Tfrmmov_mala_direta::preencherEntrada(int codigo)
{
    auto& e = dbmala_direta->dados;
    const QString sufixo = sufixoTipoMalaDireta(tipo());
    QString nome, fone, email;
    bool achou = false;
    if (codigo > 0) {
        const bool cliente = tipo() == TipoMalaDiretaCliente;
        QString sql = QStringLiteral("SELECT NOME, FONE, EMAIL");
        // The department addresses are asked of customers only, and the reading below tests the
        // same flag. Both have to change together.
        if (cliente)
            sql += QStringLiteral(", EMAIL_DEPTO_COMPRAS, EMAIL_DEPTO_FINANCEIRO");
        // A table name cannot be a parameter, so it is joined into the text; it comes from the
        // kind and not from what the user typed. The code and the company do go in as parameters.
        // INATIVO '1' stands for an active party here.
        sql += QStringLiteral(" FROM ") + sufixo +
               QStringLiteral(" WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO AND INATIVO = '1' "
                              "AND RECEBE_EMAIL_MALA_DIRETA = '2'");
        db::Query q(*trquery1, sql);
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo);
        q.open();
        if (!q.isEmpty()) {
            achou = true;
            nome = q.field(QStringLiteral("NOME")).asString();
            fone = q.field(QStringLiteral("FONE")).asString();
            if (cliente) {
                // The boxes' current state is brought into query1 before it is read, so that a box
                // ticked a moment ago counts for this entry.
                dsquery->storeAll();
                const EmailsMalaDireta marcados{
                    query1->field(QStringLiteral("FILTRA_EMAIL_NFE")).asString() == QLatin1String("2"),
                    query1->field(QStringLiteral("FILTRA_EMAIL_COMPRAS")).asString() == QLatin1String("2"),
                    query1->field(QStringLiteral("FILTRA_EMAIL_FINANCEIRO")).asString() == QLatin1String("2")};
                email = MontarEmailsCliente(marcados, q.field(QStringLiteral("EMAIL")).asString(),
                                            q.field(QStringLiteral("EMAIL_DEPTO_COMPRAS")).asString(),
                                            q.field(QStringLiteral("EMAIL_DEPTO_FINANCEIRO")).asString());
            } else {
                email = q.field(QStringLiteral("EMAIL")).asString();
            }
        }
    }
    auto valor = [](const QString& s) { return db::textOrNull(s); };
    // The fields are written whether or not a party was found. Skipping this for an unknown code
    // would leave the previous party's name and address beside it.
    e.field(QStringLiteral("NOME_") + sufixo).setValue(valor(nome));
    e.field(QStringLiteral("FONE_") + sufixo).setValue(valor(fone));
    e.field(QStringLiteral("EMAIL")).setValue(valor(email));
    RxDBComboEdit1->setText(email);
    return achou;
}

// Returns the chosen code as text, or an empty string when nothing was chosen. The code goes
// through the grid's CLIENTE column, where preencherEntrada decides whether the party is accepted.
QString Tfrmmov_mala_direta::pesquisarDestinatario()
{
    const QString t = tipo();
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    QString classe;
    if (t == TipoMalaDiretaFornecedor) {
        classe = QStringLiteral("Tfrmcons_fornecedor");
        pedido.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
        pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    } else if (t == TipoMalaDiretaRepresentante) {
        classe = QStringLiteral("Tfrmcons_representante_venda");
    } else {
        classe = QStringLiteral("Tfrmcons_cliente");
        pedido.indiceNome = QStringLiteral("IDXNOME_CLIENTE");
        pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_CLIENTE");
        // Only the customer search is narrowed to parties that accept mailings. For suppliers and
        // representatives that condition is applied by preencherEntrada when the code is read.
        pedido.filtro.condicoes << CondicaoPesquisa{QStringLiteral("RECEBE_EMAIL_MALA_DIRETA"), QStringLiteral("="),
                                                    QStringLiteral("2")};
    }
    RespostaPesquisa r;
    {
        // The guard sits in its own block so that it ends as soon as the search closes, while the
        // answer, declared outside, is still there to be read.
        RestaurarTelaAtiva restaurar{windowTitle()};
        r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    return r.escolheu() ? QString::number(r.codigo) : QString();
}

QString Tfrmmov_mala_direta::cadastrarDestinatario()
{
    const QString t = tipo();
    const QString classe = t == TipoMalaDiretaFornecedor      ? QStringLiteral("Tfrmcad_fornecedor")
                           : t == TipoMalaDiretaRepresentante ? QStringLiteral("Tfrmcad_representante_venda")
                                                              : QStringLiteral("Tfrmcad_cliente");
    // The shared selection is cleared before the other screen opens, so that a code left by an
    // earlier choice is not taken for one made now.
    CodigoSelecionado = 0;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(classe, nullptr, true);
    }
    // Registering a party does not pick it: the empty result leaves the user to type or search for
    // the new code.
    return QString();
}

bool Tfrmmov_mala_direta::entrarGrade()
{
    // Entries are stored under the mailing's number, so the header row has to exist before the
    // first of them.
    return GravarAntesDaGrade(*this);
}

// Tells a save the user asked for from one made on the way to something else. The focus decides: a
// click on Filtrar is also an action started by a button, but the focus is then not on btnGravar,
// so the answer is false. verificarCampos and aposGravar both depend on it.
bool Tfrmmov_mala_direta::gravacaoPedida() const
{
    return isRunningAction() &&
           (currentTrigger() == ui::Trigger::Button || currentTrigger() == ui::Trigger::Key) &&
           btnGravar->hasFocus();
}

// The kind starts as customer with no address type ticked, so verificarCampos makes the user tick
// at least one before the first save. STATUS set here reaches the table through the screen's own
// INSERT.
void Tfrmmov_mala_direta::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("STATUS")).setString(QStringLiteral("Pendente"));
    r.field(QStringLiteral("TIPO")).setString(TipoMalaDiretaCliente);
    r.field(QStringLiteral("FILTRA_EMAIL_NFE")).setString(QStringLiteral("1"));
    r.field(QStringLiteral("FILTRA_EMAIL_COMPRAS")).setString(QStringLiteral("1"));
    r.field(QStringLiteral("FILTRA_EMAIL_FINANCEIRO")).setString(QStringLiteral("1"));
    // The defaults may be asked for before the constructor has created the combo.
    if (cbfiltro)
        cbfiltro->setEnabled(true);
}

bool Tfrmmov_mala_direta::verificarCampos()
{
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    // Only the first ten characters are judged, so a time after the date does no harm. A day that
    // does not exist, such as 31/02/2024, is refused as well as an empty field.
    if (!QDate::fromString(edtemissao->text().trimmed().left(10), QStringLiteral("dd/MM/yyyy")).isValid()) {
        MensagemAtencao(QStringLiteral("Emissão da Mala Direta não Informado ou Inválido. Verifique..."));
        focar(edtemissao);
        return false;
    }
    dsquery->storeAll();
    // With all three boxes off no customer would get an address. Other kinds pass, since their
    // single address does not depend on the boxes.
    if (tipo() == TipoMalaDiretaCliente &&
        query1->field(QStringLiteral("FILTRA_EMAIL_NFE")).asString() != QLatin1String("2") &&
        query1->field(QStringLiteral("FILTRA_EMAIL_COMPRAS")).asString() != QLatin1String("2") &&
        query1->field(QStringLiteral("FILTRA_EMAIL_FINANCEIRO")).asString() != QLatin1String("2")) {
        focar(cbemail_nfe);
        MensagemAtencao(QStringLiteral("Informe pelo menos 1 tipo de e-mail"));
        return false;
    }
    // Subject and body come after the grid on the screen, so a save made by entering the grid must
    // not demand them. The save that leads to sending does.
    if (gravacaoPedida()) {
        if (CampoTextoObrigatorio(edtassunto->text(), QStringLiteral("Assunto do Email da Mala Direta"))) {
            focar(edtassunto);
            return false;
        }
        if (CampoTextoObrigatorio(metexto_corpo_email->toPlainText(),
                                  QStringLiteral("Texto Exibido no Corpo do Email da Mala Direta"))) {
            focar(metexto_corpo_email);
            return false;
        }
    }
    return true;
}

void Tfrmmov_mala_direta::antesGravar()
{
    // A half-typed entry is dropped first, so that it does not stay pending in the grid while the
    // header is written.
    dbmala_direta->cancelar();
}

// Only Interrompido stops the rest of the save action. When the user declines, or another sending
// is running, the result is Recusado and the save ends normally, as it does with Iniciado.
void Tfrmmov_mala_direta::aposGravar(const QVariant&)
{
    if (!gravacaoPedida())
        return;
    // The send refused for lack of recipients or settings keeps the screen on
    // the saved mailing.
    if (SolicitarEnvio() == ResultadoEnvio::Interrompido) {
        carregar(query1->field(QStringLiteral("NUMERO")).value());
        throw ui::SilentAbort();
    }
}

void Tfrmmov_mala_direta::registroCarregado()
{
    // The entries must follow the header each time one is loaded, otherwise the grid would go on
    // showing those of the previous mailing.
    reabrirEntradas();
}

void Tfrmmov_mala_direta::excluirDetalhes(db::Transaction& tr)
{
    // The pending entry is cancelled before its siblings are deleted. The delete runs in the
    // caller's transaction, so it is committed or undone together with whatever else the caller
    // does there.
    dbmala_direta->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_MALA_DIRETA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroMostrado());
    q.execute();
}

// Saves the header, asks for confirmation, selects the matching parties of the kind and inserts
// one entry for each that has an address. A refused save or a "no" leaves the list as it was.
void Tfrmmov_mala_direta::filtrar()
{
    if (!GravarAntesDaGrade(*this))
        return;
    ModoCadastro = 0;
    if (!Confirmar(QStringLiteral("Deseja realmente filtrar os emails para envio da mala direta?")))
        return;
    cbfiltro->setEnabled(false);
    const QString t = tipo();
    const QString ramo = edtramo_atividade->codeEdit()->text().trimmed();
    // The select names the RAMO_ATIVIDADE parameter only when a code was typed, so the setInt
    // further down is under the same condition.
    db::Query qraux(*trquery1, SqlFiltroMalaDireta(t, !ramo.isEmpty()));
    qraux.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qraux.setInt(QStringLiteral("NUMERO"), numeroMostrado());
    if (!ramo.isEmpty())
        qraux.setInt(QStringLiteral("RAMO_ATIVIDADE"), QStringLiteral("0%1").arg(ramo).toInt());
    qraux.open();
    // The boxes are read once, after the save above has stored them, and hold for the whole run.
    const EmailsMalaDireta marcados{
        query1->field(QStringLiteral("FILTRA_EMAIL_NFE")).asString() == QLatin1String("2"),
        query1->field(QStringLiteral("FILTRA_EMAIL_COMPRAS")).asString() == QLatin1String("2"),
        query1->field(QStringLiteral("FILTRA_EMAIL_FINANCEIRO")).asString() == QLatin1String("2")};
    for (qraux.first(); !qraux.eof(); qraux.next()) {
        const QString lista =
            t == TipoMalaDiretaCliente
                ? MontarEmailsCliente(marcados, qraux.field(QStringLiteral("EMAIL")).asString(),
                                      qraux.field(QStringLiteral("EMAIL_DEPTO_COMPRAS")).asString(),
                                      qraux.field(QStringLiteral("EMAIL_DEPTO_FINANCEIRO")).asString())
                : qraux.field(QStringLiteral("EMAIL")).asString();
        // Entries are inserted directly and not through the grid, so its handlers do not run for
        // them. The reload at the end makes up for that.
        IncluirDestinatario(qraux.field(QStringLiteral("CADASTRO")).asInt(), lista);
    }
    // The whole batch is committed in one go, and the transaction stays open for the grid and
    // later queries.
    trquery1->commitRetaining();
    reabrirEntradas();
}

void Tfrmmov_mala_direta::IncluirDestinatario(int codigo, const QString& lista)
{
    // A party with no address is left out, since nothing could be sent to it.
    if (lista.trimmed().isEmpty())
        return;
    db::Query q(*trquery1, QStringLiteral("INSERT INTO IT_MALA_DIRETA (EMPRESA, NUMERO, SEQ, CLIENTE, EMAIL_ENVIADO, EMAIL) "
                                          "VALUES (:EMPRESA, :NUMERO, :SEQ, :CLIENTE, 'Não', :EMAIL)"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("NUMERO"), numeroMostrado());
    // The number is read anew for each insert. If the list ends at 4 and three parties are found,
    // the second without an address, the other two get 5 and 6.
    q.setInt(QStringLiteral("SEQ"), proximaSequencia());
    q.setInt(QStringLiteral("CLIENTE"), codigo);
    q.setString(QStringLiteral("EMAIL"), ListaDestinatarioMalaDireta(lista));
    q.execute();
}

void Tfrmmov_mala_direta::marcarNaoEnviado()
{
    if (!Confirmar(QStringLiteral("Deseja realmente marcar como não enviado?")))
        return;
    auto& e = dbmala_direta->dados;
    // A pending entry is cancelled before the rows are walked, so that moving to the first row
    // does not meet one half typed.
    dbmala_direta->cancelar();
    for (e.first(); !e.eof(); e.next()) {
        // Rows already marked are passed over, which avoids an update that changes nothing.
        if (e.field(QStringLiteral("EMAIL_ENVIADO")).asString() == QStringLiteral("Não"))
            continue;
        e.edit();
        e.field(QStringLiteral("EMAIL_ENVIADO")).setString(QStringLiteral("Não"));
        e.post();
    }
    // This only resets the marks. The message points to the save button because a save made there
    // is what asks for a new sending.
    MensagemAtencao(QStringLiteral("Registros alterados com sucesso, clique em gravar para reenviar"));
}

// Checks everything a sending needs before asking the user. Interrompido means something is
// missing and has to be put right; Recusado means a sending is already running or the user said
// no.
Tfrmmov_mala_direta::ResultadoEnvio Tfrmmov_mala_direta::SolicitarEnvio()
{
    // The sender reads the mailing and its entries as they are shown.
    dbmala_direta->cancelar();
    trquery1->commitRetaining();
    // Tested before the other checks, so that a second sending is turned down without asking about
    // recipients or settings.
    if (MalaDiretaEmExecucao) {
        MensagemAtencao(
            QStringLiteral("A mala direta já está em executão, aguarde finalizar para realizar um novo envio."));
        return ResultadoEnvio::Recusado;
    }
    AbrirParametrosEmpresa();
    const int numero = numeroMostrado();
    // Read from the table after the commit above, so an entry that was only being typed does not
    // count as a recipient.
    if (quantidadeEntradas() == 0) {
        MensagemAtencao(QStringLiteral("Não existem destinatários válidos. Verifique..."));
        return ResultadoEnvio::Interrompido;
    }
    // One valid configuration is enough: the company's is looked at only when the user's own is
    // not valid.
    if (!VerificarEmailUsuario() && !VerificarEmailEmpresa()) {
        MensagemAtencao(QStringLiteral("Configuração de email inválida. Verifique..."));
        return ResultadoEnvio::Interrompido;
    }
    // An empty path means no attachment. A path that is set has to be readable now, because the
    // file may have been moved or deleted since it was chosen.
    const QString anexo = query1->field(QStringLiteral("ARQUIVO_ANEXO")).asString().trimmed();
    if (!anexo.isEmpty() && !QFileInfo(anexo).isReadable()) {
        MensagemAtencao(QStringLiteral("Arquivo anexo não encontrado: %1. Verifique...").arg(anexo));
        return ResultadoEnvio::Interrompido;
    }
    if (!Confirmar(QStringLiteral("Deseja enviar a mala direta?")))
        return ResultadoEnvio::Recusado;
    // The sender is reached through a hook that may be unset, hence the test. It gets only the
    // number, so it has to read the mailing from the database, which is why the commit comes
    // first.
    if (IniciarEnvioMalaDireta)
        IniciarEnvioMalaDireta(numero);
    return ResultadoEnvio::Iniciado;
}

void Tfrmmov_mala_direta::escolherArquivo()
{
    const QString pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString arquivo = ui::getOpenFileName(this, QString(), pasta, QString());
    // Closing the dialog without a choice leaves the attachment already set as it was.
    if (arquivo.isEmpty())
        return;
    // The row must be in an editing state before a field is written. Only the path is stored, not
    // the file, and it is saved with the rest of the header.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("ARQUIVO_ANEXO")).setString(arquivo);
}

// The layout is built anew for each printing, because the headings and the name and phone fields
// depend on the kind. The field names must match the aliases of the query in imprimir.
void Tfrmmov_mala_direta::montarLista()
{
    using report::px;
    qrlista_ = std::make_unique<report::Report>();
    qrlista_->setTitle(windowTitle());
    report::Layout& l = qrlista_->layout();
    l.page.paper = QPageSize::A4;
    l.page.orientation = QPageLayout::Portrait;
    l.font = report::defaultFont(8);
    const QString t = tipo();
    const QString sufixo = sufixoTipoMalaDireta(t);
    const double w = l.width();
    const double linha = px(14);

    auto& titulo = l.title;
    titulo.height = px(64);
    titulo.addLabel({0, 0, px(110), linha}, QStringLiteral("Mala Direta Nº")).setBold();
    titulo.addField({px(110), 0, px(80), linha}, QStringLiteral("NUMERO_MALA")).setBold();
    titulo.addBox({w - px(250), 0, px(120), px(32)});
    titulo.addLabel({w - px(246), px(2), px(112), linha}, QStringLiteral("FILTRO")).setBold();
    titulo.addField({w - px(246), px(16), px(112), linha}, QStringLiteral("TIPO"));
    titulo.addBox({w - px(125), 0, px(125), px(32)});
    titulo.addLabel({w - px(121), px(2), px(117), linha}, QStringLiteral("DATA DA EMISSÃO")).setBold();
    titulo.addField({w - px(121), px(16), px(117), linha}, QStringLiteral("EMISSAO"), QStringLiteral("dd/MM/yyyy"));
    titulo.addLabel({0, px(40), px(120), linha}, QStringLiteral("Ramo de Atividade: ")).setBold();
    titulo.addField({px(120), px(40), w - px(120), linha}, QStringLiteral("DESCRICAO_RAMO_ATIVIDADE"));

    const QString rotuloCurto = t == TipoMalaDiretaFornecedor      ? QStringLiteral("Forn.")
                                : t == TipoMalaDiretaRepresentante ? QStringLiteral("Rep.")
                                                                   : QStringLiteral("Cliente");
    const QString rotuloNome = t == TipoMalaDiretaFornecedor ? QStringLiteral("Razão Social / Nome do Fornecedor")
                               : t == TipoMalaDiretaRepresentante
                                   ? QStringLiteral("Razão Social / Nome do Representante")
                                   : QStringLiteral("Razão Social / Nome do Cliente");
    // Left edges shared by headings and details, so a column moved here moves in both. The name
    // runs from 85 to 330, 245 wide, and its detail field is 4 narrower to keep it off the phone.
    // The sent mark is measured from the right edge, and the address takes what is left between.
    const double xCod = px(35), xNome = px(85), xFone = px(330), xEmail = px(430), xEnv = w - px(50);
    auto& cab = l.columnHeader;
    cab.height = px(18);
    cab.addLabel({0, 0, px(30), linha}, QStringLiteral("Seq"), Qt::AlignRight).setBold();
    cab.addLabel({xCod, 0, px(45), linha}, rotuloCurto, Qt::AlignRight).setBold();
    cab.addLabel({xNome, 0, xFone - xNome, linha}, rotuloNome).setBold();
    cab.addLabel({xFone, 0, px(95), linha}, QStringLiteral("Fone")).setBold();
    cab.addLabel({xEmail, 0, xEnv - xEmail, linha}, QStringLiteral("Email")).setBold();
    cab.addLabel({xEnv, 0, w - xEnv, linha}, QStringLiteral("Enviado"), Qt::AlignCenter).setBold();
    cab.addLine(px(16));

    auto& d = l.detail;
    d.height = linha;
    d.addField({0, 0, px(30), linha}, QStringLiteral("SEQ"), QString(), Qt::AlignRight);
    d.addField({xCod, 0, px(45), linha}, QStringLiteral("CLIENTE"), QString(), Qt::AlignRight);
    d.addField({xNome, 0, xFone - xNome - px(4), linha}, QStringLiteral("NOME_") + sufixo);
    d.addField({xFone, 0, px(95), linha}, QStringLiteral("FONE_") + sufixo);
    // An entry may hold several addresses in one text, so it wraps instead of being cut at the
    // column edge.
    d.addField({xEmail, 0, xEnv - xEmail - px(4), linha}, QStringLiteral("EMAIL")).setWordWrap();
    d.addField({xEnv, 0, w - xEnv, linha}, QStringLiteral("EMAIL_ENVIADO"), QString(), Qt::AlignCenter);
    l.summary.height = px(6);
    l.summary.addLine(px(3));
}

void Tfrmmov_mala_direta::imprimir()
{
    // The question forms the plural by adding an "s" to the kind: "Cliente" becomes "Clientes".
    if (!Confirmar(QStringLiteral("Desejas imprimir a lista de ") + tipo() +
                   QStringLiteral("s do registro selecionado?")))
        return;
    // The number is kept before the edit is cancelled, since cancelling may leave the screen on
    // another row or on none.
    NumeroDocumento = numeroMostrado();
    dbmala_direta->cancelar();
    {
        // Changes not saved are given up here: the list is printed from the tables, so the screen
        // goes back to what is stored.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(NumeroDocumento);
    // After the reload, an Insert state means the number was not found as a stored mailing. Both
    // cases end with a cleared screen and nothing printed.
    if (query1->state() == db::DatasetState::Insert || NumeroDocumento == 0) {
        MensagemAtencao(QStringLiteral("Mala Direta não Informada ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    // The old report is replaced before the query it read from, so it never outlives its data.
    montarLista();
    // The mailing's header with every entry.
    qrlista_dados_ = std::make_unique<db::Query>(
        *trquery1,
        QStringLiteral("SELECT M.NUMERO NUMERO_MALA, M.TIPO, M.EMISSAO, RA.DESCRICAO DESCRICAO_RAMO_ATIVIDADE, "
                       "E.SEQ, E.CLIENTE, E.EMAIL, E.EMAIL_ENVIADO, "
                       "C.NOME NOME_CLIENTE, F.NOME NOME_FORNECEDOR, R.NOME NOME_REPRESENTANTE_VENDA, "
                       "C.FONE FONE_CLIENTE, F.FONE FONE_FORNECEDOR, R.FONE FONE_REPRESENTANTE_VENDA "
                       "FROM MALA_DIRETA M "
                       "JOIN IT_MALA_DIRETA E ON (E.EMPRESA = M.EMPRESA AND E.NUMERO = M.NUMERO) "
                       "LEFT OUTER JOIN RAMO_ATIVIDADE RA ON (RA.EMPRESA = M.EMPRESA AND RA.CADASTRO = M.RAMO_ATIVIDADE) "
                       "LEFT OUTER JOIN CLIENTE C ON (M.TIPO = 'Cliente' AND C.EMPRESA = E.EMPRESA AND C.CADASTRO = E.CLIENTE) "
                       "LEFT OUTER JOIN FORNECEDOR F ON (M.TIPO = 'Fornecedor' AND F.EMPRESA = E.EMPRESA "
                       "AND F.CADASTRO = E.CLIENTE) "
                       "LEFT OUTER JOIN REPRESENTANTE_VENDA R ON (M.TIPO = 'Representante' AND R.EMPRESA = E.EMPRESA "
                       "AND R.CADASTRO = E.CLIENTE) "
                       "WHERE M.EMPRESA = :EMPRESA AND M.NUMERO = :NUMERO ORDER BY E.SEQ"));
    // The entries are joined with an inner join, so a mailing without recipients yields no rows at
    // all, not even one with its header.
    qrlista_dados_->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    qrlista_dados_->setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    qrlista_dados_->open();
    // The source receives a plain pointer to the query, which stays owned by the member, so both
    // last beyond this call. Each printing must point it to the new query before the report uses
    // it.
    fonteLista_.definir(qrlista_dados_.get());
    qrlista_->setDataSource(&fonteLista_);
    const int destino = PerguntarDestinoRelatorio(false, false, this);
    // Any other answer prints nothing and leaves the reloaded mailing on the screen.
    if (destino == 1 || destino == 2 || destino == 3)
        SaidaRelatorio(*qrlista_, destino, this);
}
