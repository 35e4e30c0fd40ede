/*
 * Edits the export columns of one NOTA row, chosen by the globals EmpresaAtual, SerieDocumento and
 * NumeroDocumento, which have to be set before the dialog shows. Showing it runs btnLimparClick(),
 * which loads the row and puts it in edit for the bound controls. Codes typed or looked up both
 * end in CodigoEscolhido() or EstadoEscolhido(), which write code and name together. Registry
 * reads go through trgeral, so the commit in btnGravarClick() covers the invoice's own transaction
 * alone.
 */
#include "invoice_flow/umov_nota_fiscal_venda_dados_exportacao.h"
#include "platform/ui/screen.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/query.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Describes a registry keyed by CADASTRO and named by NOME, the layout NAVIO and PORTO share. The
// search form, its name index and the registration form travel with it, so campoCodigo() needs no
// separate case for ships and ports.
CadastroCodigo cadastroExportacao(const char* tabela, const char* consulta, const char* indice, const char* cadastro)
{
    CadastroCodigo c;
    c.tabela = QLatin1String(tabela);
    c.colunaCodigo = QStringLiteral("CADASTRO");
    c.colunaNome = QStringLiteral("NOME");
    c.classeConsulta = QLatin1String(consulta);
    c.indiceNome = QLatin1String(indice);
    c.classeCadastro = QLatin1String(cadastro);
    return c;
}

// The function-local static is built on the first call and lives until the program ends.
// campoCodigo() keeps this reference in lambdas that run long after the constructor has returned,
// so a temporary here would leave them dangling.
const CadastroCodigo& navioExportacao()
{
    static const CadastroCodigo c =
        cadastroExportacao("NAVIO", "Tfrmcons_navio", "IDXNOME_NAVIO", "Tfrmcad_navio");
    return c;
}

// Serves both port fields, which differ in the invoice columns they write and not in the registry
// they search. It has to stay static for the same reason as navioExportacao().
const CadastroCodigo& portoExportacao()
{
    static const CadastroCodigo c =
        cadastroExportacao("PORTO", "Tfrmcons_porto", "IDXNOME_PORTO", "Tfrmcad_porto");
    return c;
}

// Each name becomes a column and its parameter in the UPDATE, as in "UF_EMBARQUE = :UF_EMBARQUE",
// so a new stored column has to be added both here and to the SELECT. NOME_UF_EMBARQUE is left out
// because it is read from ALIQUOTA_ESTADO, not from NOTA.
const char* const kColunasExportacao[] = {
    "NAVIO_EXPORTACAO",          "NOME_NAVIO_EXPORTACAO",     "PORTO_EMBARQUE_EXPORTACAO",
    "NOME_PORTO_EMBARQUE_EXPORTACAO", "PORTO_DESTINO_EXPORTACAO", "NOME_PORTO_DESTINO_EXPORTACAO",
    "NCM_EXPORTACAO",            "CONTRATO_EXPORTACAO",       "PALLETS_EXPORTACAO",
    "MARKS_NUMBERS_EXPORTACAO",  "UF_EMBARQUE",               "LOCAL_EMBARQUE"};

} // namespace

// Transactions, dataset and data source come first because the bound controls need
// dsnota_fiscal_venda. No invoice is read yet: the SELECT gets its parameters in btnLimparClick().
Tfrmmov_nota_fiscal_venda_dados_exportacao::Tfrmmov_nota_fiscal_venda_dados_exportacao(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda_dados_exportacao"), parent)
{
    setWindowTitle(QStringLiteral("Dados da Exportação"));
    TituloTelaAtiva = windowTitle();
    trnota_fiscal_venda = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trgeral = std::make_unique<db::Transaction>(dm->Interbase, ParametrosTransacaoTela());
    trnota_fiscal_venda->start();
    trgeral->start();

    QStringList atribuicoes;
    for (const char* c : kColunasExportacao)
        atribuicoes << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    // The outer join keeps the invoice row when UF_EMBARQUE is null or unknown to ALIQUOTA_ESTADO.
    // With an inner join such an invoice would come back empty and could not be edited.
    qrnota_fiscal_venda = std::make_unique<db::EditableDataset>(
        *trnota_fiscal_venda,
        QStringLiteral("SELECT N.EMPRESA, N.SERIE, N.NUMERO, N.NAVIO_EXPORTACAO, N.NOME_NAVIO_EXPORTACAO, "
                       "N.PORTO_EMBARQUE_EXPORTACAO, N.NOME_PORTO_EMBARQUE_EXPORTACAO, N.PORTO_DESTINO_EXPORTACAO, "
                       "N.NOME_PORTO_DESTINO_EXPORTACAO, N.MARKS_NUMBERS_EXPORTACAO, N.CONTRATO_EXPORTACAO, "
                       "N.PALLETS_EXPORTACAO, N.NCM_EXPORTACAO, N.UF_EMBARQUE, UF.NOME NOME_UF_EMBARQUE, "
                       "N.LOCAL_EMBARQUE FROM NOTA N LEFT OUTER JOIN ALIQUOTA_ESTADO UF ON (UF.EMPRESA = N.EMPRESA "
                       "AND UF.ESTADO = N.UF_EMBARQUE) WHERE N.EMPRESA = :EMPRESA AND N.SERIE = :SERIE AND "
                       "N.NUMERO = :NUMERO"));
    // The row is addressed by its key as it was read, and the key columns are not among the
    // assignments, so a save cannot renumber the invoice.
    qrnota_fiscal_venda->setModifySql(QStringLiteral("UPDATE NOTA SET %1 WHERE EMPRESA = :OLD_EMPRESA AND SERIE = "
                                                     ":OLD_SERIE AND NUMERO = :OLD_NUMERO")
                                          .arg(atribuicoes.join(QStringLiteral(", "))));
    dsnota_fiscal_venda = new ui::DataSource(qrnota_fiscal_venda.get(), this);

    // The object name comes from the column, not from the member: NCM_EXPORTACAO gives
    // edtncm_exportacao.
    const auto texto = [this](const char* coluna) {
        auto* e = new ui::DataLineEdit(this);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        e->setCharCase(ui::CharCase::Upper);
        e->bind(dsnota_fiscal_venda, QLatin1String(coluna));
        return e;
    };
    edtnavio = campoCodigo(QStringLiteral("NAVIO_EXPORTACAO"), QStringLiteral("NOME_NAVIO_EXPORTACAO"),
                           navioExportacao());
    edtporto_embarque = campoCodigo(QStringLiteral("PORTO_EMBARQUE_EXPORTACAO"),
                                    QStringLiteral("NOME_PORTO_EMBARQUE_EXPORTACAO"), portoExportacao());
    edtporto_destino = campoCodigo(QStringLiteral("PORTO_DESTINO_EXPORTACAO"),
                                   QStringLiteral("NOME_PORTO_DESTINO_EXPORTACAO"), portoExportacao());
    edtncm = texto("NCM_EXPORTACAO");
    edtcontrato = texto("CONTRATO_EXPORTACAO");
    edtpallets = texto("PALLETS_EXPORTACAO");
    edtmarks = texto("MARKS_NUMBERS_EXPORTACAO");
    edtlocal_embarque = texto("LOCAL_EMBARQUE");

    // Built apart from campoCodigo() because a state's key is letters, which the numeric
    // conversion in CodigoEscolhido() would turn into 0.
    edtuf_embarque = new ui::DataCodeEdit(this);
    edtuf_embarque->setObjectName(QStringLiteral("edtuf_embarque"));
    edtuf_embarque->bind(dsnota_fiscal_venda, QStringLiteral("UF_EMBARQUE"));
    edtuf_embarque->bindDescription(dsnota_fiscal_venda, QStringLiteral("NOME_UF_EMBARQUE"));
    edtuf_embarque->codeEdit()->setCharCase(ui::CharCase::Upper);
    edtuf_embarque->codeEdit()->setMaximumWidth(50);
    connect(edtuf_embarque, &ui::DataCodeEdit::left, this,
            [this] { EstadoEscolhido(qrnota_fiscal_venda->field(QStringLiteral("UF_EMBARQUE")).asString()); });
    edtuf_embarque->setLookup([this](ui::Trigger) {
        PedidoPesquisa pedido;
        pedido.indiceNome = QStringLiteral("IDXNOME_ESTADO");
        pedido.modo = QStringLiteral("n");
        RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, QStringLiteral("Tfrmcons_aliquota_estado"));
        const QString estado = r.texto.trimmed();
        // Only a state's two letters are an answer.
        if (!estado.isEmpty() && estado.size() <= 2)
            EstadoEscolhido(estado);
    });
    // The inner block ends the guard's life as soon as the registration form returns, so the
    // assignment to TelaAtual comes last. Without the braces the guard would be destroyed after
    // it.
    edtuf_embarque->setOpenRegistration([this] {
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_aliquota_estado"), nullptr, true);
        }
        TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
    });

    auto* raiz = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    int linha = 0;
    // The row counter is captured by reference and advances once the field is placed, so label and
    // field share a row: the ship gets row 0 and the ninth call row 8.
    const auto rotulado = [&](const QString& rotulo, QWidget* campo) {
        g->addWidget(new QLabel(rotulo, this), linha, 0);
        g->addWidget(campo, linha++, 1);
    };
    rotulado(QStringLiteral("Navio"), edtnavio);
    rotulado(QStringLiteral("Porto de Embarque"), edtporto_embarque);
    rotulado(QStringLiteral("Porto de Destino"), edtporto_destino);
    rotulado(QStringLiteral("NCM"), edtncm);
    rotulado(QStringLiteral("Nº Contrato"), edtcontrato);
    rotulado(QStringLiteral("Pallets"), edtpallets);
    rotulado(QStringLiteral("Marks"), edtmarks);
    rotulado(QStringLiteral("UF Embarque"), edtuf_embarque);
    rotulado(QStringLiteral("Local de Embarque"), edtlocal_embarque);
    g->setColumnStretch(1, 1);
    raiz->addLayout(g);

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addStretch();
    for (QPushButton* b : {btnGravar, btnLimpar, btnSair}) {
        // In a QDialog an auto-default button can be pressed by Enter, which here has to move to
        // the next field instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes);
    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger) { btnGravarClick(); }, btnGravar, Qt::Key_F10, true, true});
    connect(btnLimpar, &QPushButton::clicked, this, [this] { btnLimparClick(); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          // Cleared first, so an invoice that is not found opens the history with
                          // customer 0 and not with one left by another screen.
                          ClienteAtual = 0;
                          db::Query q(*trgeral, QStringLiteral("SELECT CLIENTE FROM NOTA WHERE EMPRESA = :E AND "
                                                               "SERIE = :S AND NUMERO = :N"));
                          q.setInt(QStringLiteral("E"), EmpresaAtual);
                          q.setInt(QStringLiteral("S"), (QStringLiteral("0") + SerieDocumento.trimmed()).toInt());
                          q.setInt(QStringLiteral("N"), NumeroDocumento);
                          q.open();
                          if (!q.isEmpty())
                              ClienteAtual = q.field(0).asInt();
                          RestaurarTelaAtiva restaurar{windowTitle()};
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                      }});
    resize(640, 360);
}

// Cancels a pending edit while the transaction still exists. Members are then destroyed in reverse
// order of declaration, the dataset before both transactions, so their order in the class matters.
Tfrmmov_nota_fiscal_venda_dados_exportacao::~Tfrmmov_nota_fiscal_venda_dados_exportacao()
{
    if (qrnota_fiscal_venda && qrnota_fiscal_venda->isEditing())
        qrnota_fiscal_venda->cancel();
}

// Makes a code field with a read-only name beside it. Leaving the field and choosing in the lookup
// both call CodigoEscolhido(), so the two ways in give the same result. The registry is captured
// by reference and has to outlive the widget.
ui::DataCodeEdit* Tfrmmov_nota_fiscal_venda_dados_exportacao::campoCodigo(const QString& colunaCodigo,
                                                                           const QString& colunaNome,
                                                                           const CadastroCodigo& cadastro)
{
    auto* e = new ui::DataCodeEdit(this);
    e->setObjectName(QStringLiteral("edt") + colunaCodigo.toLower());
    e->bind(dsnota_fiscal_venda, colunaCodigo);
    e->bindDescription(dsnota_fiscal_venda, colunaNome);
    e->descriptionEdit()->setReadOnly(true);
    e->codeEdit()->setMaximumWidth(90);
    connect(e, &ui::DataCodeEdit::left, this, [this, colunaCodigo, colunaNome, &cadastro, e] {
        CodigoEscolhido(colunaCodigo, colunaNome, cadastro, e->codeEdit()->text());
    });
    e->setLookup([this, colunaCodigo, colunaNome, &cadastro, e](ui::Trigger) {
        PedidoPesquisa pedido;
        pedido.indiceNome = cadastro.indiceNome;
        pedido.modo = QStringLiteral("n");
        // The search starts from the name now on the invoice.
        pedido.texto = qrnota_fiscal_venda->field(colunaNome).asString();
        RespostaPesquisa r = PesquisarDaTela(windowTitle(), pedido, cadastro.classeConsulta);
        // A closed search or a code of 0 leaves the current code and name as they are.
        if (r.escolheu() && r.codigo != 0)
            CodigoEscolhido(colunaCodigo, colunaNome, cadastro, QString::number(r.codigo));
        // Runs whether or not something was chosen, so the index name does not linger in the
        // global for a later search.
        IndicePesquisaNome.clear();
        e->codeEdit()->selectAll();
    });
    e->setOpenRegistration([this, &cadastro] {
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(cadastro.classeCadastro, nullptr, true);
        }
        TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
    });
    return e;
}

// Opens the row for editing only when there is one and it is not in edit already, so callers may
// call it freely before writing a field.
void Tfrmmov_nota_fiscal_venda_dados_exportacao::editar()
{
    if (qrnota_fiscal_venda->isActive() && !qrnota_fiscal_venda->isEditing() && !qrnota_fiscal_venda->isEmpty())
        qrnota_fiscal_venda->edit();
}

void Tfrmmov_nota_fiscal_venda_dados_exportacao::CodigoEscolhido(const QString& colunaCodigo,
                                                                  const QString& colunaNome,
                                                                  const CadastroCodigo& cadastro,
                                                                  const QString& texto)
{
    if (!qrnota_fiscal_venda->isActive() || qrnota_fiscal_venda->isEmpty())
        return;
    trgeral->ensureActive();
    // The leading zero makes empty text a valid number: "" becomes 0 and "17" becomes "017", which
    // is 17. Text with letters fails to convert and also gives 0.
    const auto linha = BuscarCadastro(*trgeral, cadastro, (QStringLiteral("0") + texto.trimmed()).toInt());
    editar();
    // Code and name are set from the same lookup result, so the invoice never keeps the name of a
    // previous code.
    qrnota_fiscal_venda->field(colunaCodigo).setValue(linha ? QVariant(linha->codigo) : QVariant());
    qrnota_fiscal_venda->field(colunaNome).setValue(linha ? QVariant(linha->nome) : QVariant());
}

void Tfrmmov_nota_fiscal_venda_dados_exportacao::EstadoEscolhido(const QString& texto)
{
    if (!qrnota_fiscal_venda->isActive() || qrnota_fiscal_venda->isEmpty())
        return;
    trgeral->ensureActive();
    const QString estado = texto.trimmed().toUpper();
    // Trimming and upper-casing let " sp " find SP. Empty text skips the query and clears both
    // columns like an unknown state.
    const auto nome = estado.isEmpty() ? std::nullopt : BuscarCadastroTexto(*trgeral, cadastros::aliquotaEstado(), estado);
    editar();
    qrnota_fiscal_venda->field(QStringLiteral("UF_EMBARQUE")).setValue(nome ? QVariant(estado) : QVariant());
    qrnota_fiscal_venda->field(QStringLiteral("NOME_UF_EMBARQUE")).setValue(nome ? QVariant(*nome) : QVariant());
}

void Tfrmmov_nota_fiscal_venda_dados_exportacao::screenShown()
{
    btnLimparClick();
}

// Drops unsaved changes, then reads the invoice again. The dataset is closed before the parameters
// change and the transaction is made active before the reopening, since a save or a close may have
// ended it.
void Tfrmmov_nota_fiscal_venda_dados_exportacao::btnLimparClick()
{
    if (qrnota_fiscal_venda->isEditing())
        qrnota_fiscal_venda->cancel();
    qrnota_fiscal_venda->close();
    trnota_fiscal_venda->ensureActive();
    qrnota_fiscal_venda->setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    // The series global is text while the parameter is a number: "1" becomes 1 and an empty series
    // becomes 0.
    qrnota_fiscal_venda->setInt(QStringLiteral("SERIE"), (QStringLiteral("0") + SerieDocumento.trimmed()).toInt());
    qrnota_fiscal_venda->setInt(QStringLiteral("NUMERO"), NumeroDocumento);
    qrnota_fiscal_venda->open();
    editar();
    edtnavio->codeEdit()->setFocus();
}

// Without an invoice row it returns at once, leaving the dialog open and nothing committed.
void Tfrmmov_nota_fiscal_venda_dados_exportacao::btnGravarClick()
{
    if (!qrnota_fiscal_venda->isActive() || qrnota_fiscal_venda->isEmpty())
        return;
    // Control contents go to the dataset before the post, so a value typed in the field that still
    // has focus is included when F10 is pressed. editar() then makes sure post() finds the row in
    // edit.
    dsnota_fiscal_venda->storeAll();
    editar();
    qrnota_fiscal_venda->post();
    trnota_fiscal_venda->commit();
    accept();
}

void Tfrmmov_nota_fiscal_venda_dados_exportacao::screenClosing()
{
    // What was not stored by "&Gravar" is dropped.
    if (qrnota_fiscal_venda->isEditing())
        qrnota_fiscal_venda->cancel();
    qrnota_fiscal_venda->close();
    // After a save the commit has already ended this transaction, hence the test; otherwise the
    // rollback discards whatever was left open.
    if (trnota_fiscal_venda->isActive())
        trnota_fiscal_venda->rollback();
    if (trgeral->isActive())
        trgeral->rollback();
}
