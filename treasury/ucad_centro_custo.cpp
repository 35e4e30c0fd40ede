/*
 * Builds the cost centre screen: a header record of CENTRO_CUSTO and three tabbed lists of lines,
 * for employees, accounts and auxiliary centres. Loading a header reopens the lists with its code,
 * and entering a list first goes through the saving of the header, because each line is keyed by
 * company, centre and a sequence number. In each list a typed code is resolved to its description,
 * and the line is checked before it is posted. The lists and their lookups share trquery1, so they
 * see each other's changes. Saving or deleting the centre first cancels whatever is being edited
 * in the lists.
 */
#include "treasury/ucad_centro_custo.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"
#include "treasury/campos_tesouraria.h"
#include "treasury/custo_centro_custo.h"
#include "treasury/plano_contas_codigo.h"
#include "treasury/ucons_plano_contas.h"
#include "treasury/uso_cadastros.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Compared with the TIPO stored in CENTRO_CUSTO and also offered in the type box, so changing this
// text would stop centres already stored as auxiliary from being accepted in the third list.
const QString tipoAuxiliar = QStringLiteral("Auxiliar");

DeclaracaoCadastro declaracaoCentroCusto()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CENTRO_CUSTO");
    d.rotuloDescricao = QStringLiteral("Descrição do Centro de Custo");
    d.classeConsulta = QStringLiteral("Tfrmcons_centro_custo");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
    // The average labour cost is written by the employee list only.
    d.campos = {QStringLiteral("DESCRICAO"),
                QStringLiteral("TIPO"),
                QStringLiteral("DATA_INCLUSAO_ALTERACAO"),
                QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"),
                QStringLiteral("CODIGO_PLANO_CONTA_RECEITA"),
                QStringLiteral("INATIVO"),
                QStringLiteral("LISTAR_DEMONSTRATIVO")};
    d.padroes = {{QStringLiteral("INATIVO"), QStringLiteral("1")},
                 {QStringLiteral("LISTAR_DEMONSTRATIVO"), QStringLiteral("1")}};
    d.commitRetaining = true;
    // Entering a list saves the centre and keeps it on the screen.
    d.novoRegistroSomentePeloBotao = true;
    // The check uses the caller's transaction, not one of this screen, so it judges the centre by
    // the same data the caller is working on.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) { return UsoCentroCusto(tr, codigo.toInt()); };
    return d;
}

// A line that may not be stored leaves the list at once; the message, when
// there is one, says why.
[[noreturn]] void recusarLinhaCentro(db::RecordSet& linha, const QString& mensagem)
{
    // The line is cancelled before the message opens, so nothing of it is still being edited while
    // the dialog is up. The exception then stops the post: the beforePost handlers return nothing,
    // so throwing is their only way to refuse.
    linha.cancel();
    if (!mensagem.isEmpty())
        MensagemAtencao(mensagem);
    throw ui::SilentAbort();
}

// The page gets its layout here because the methods that build the lists call
// pagina->layout()->addWidget() without testing for null. The layout belongs to the page, and the
// page to the tab widget.
QWidget* paginaCentroCusto(QTabWidget* abas, const QString& titulo)
{
    auto* pagina = new QWidget(abas);
    new QVBoxLayout(pagina);
    abas->addTab(pagina, titulo);
    return pagina;
}

} // namespace

Tfrmcad_centro_custo::Tfrmcad_centro_custo(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_centro_custo"), QStringLiteral("Cadastro do Centro de Custo..."),
                       declaracaoCentroCusto(), parent)
{
    AbrirParametrosEmpresa();
    // A plain disabled edit, not bound to the record: its column is not among the declared fields,
    // so saving the header cannot overwrite the average. mostrarCustoMedio() fills it with a query
    // of its own.
    edtcusto_medio_mao_obra = new QLineEdit(this);
    edtcusto_medio_mao_obra->setObjectName(QStringLiteral("edtcusto_medio_mao_obra"));
    edtcusto_medio_mao_obra->setEnabled(false);
    edtcusto_medio_mao_obra->setAlignment(Qt::AlignRight);
    edtcusto_medio_mao_obra->setMaximumWidth(110);
    adicionarCampo(QStringLiteral("Custo Médio Hora"), edtcusto_medio_mao_obra);
    cbtipo = new ui::DataComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->setTextItems({QString(), tipoAuxiliar, QStringLiteral("Direto"), QStringLiteral("Indireto")});
    cbtipo->bind(dsquery, QStringLiteral("TIPO"));
    adicionarCampo(QStringLiteral("Tipo"), cbtipo);
    juntarNaLinha(edtcusto_medio_mao_obra, cbtipo);
    edtdata_inclusao_alteracao =
        adicionarTexto(QStringLiteral("Inclusão / Alteração"), QStringLiteral("DATA_INCLUSAO_ALTERACAO"));
    edtdata_inclusao_alteracao->setMaximumWidth(110);

    // Makes both account fields of the header, which differ only in column, label, object name and
    // the account type that limits the search: expense for one, revenue for the other.
    const auto sintetico = [this](const QString& coluna, const QString& rotulo, const QString& tipo,
                                  const QString& nome) {
        CampoReferencia r;
        r.cadastro = cadastros::planoContas();
        r.coluna = coluna;
        r.rotulo = rotulo;
        r.modoPesquisa = QStringLiteral("s");
        r.textoPesquisaCodigo = true;
        r.tamanhoResposta = 20;
        r.filtro.tipo = tipo;
        ui::DataCodeEdit* campo = adicionarReferencia(r);
        campo->setObjectName(nome);
        campo->codeEdit()->setEditMask(MascaraPlanoContas);
        campo->codeEdit()->setMaximumWidth(130);
        return campo;
    };
    edtcodigo_plano_conta_sintetico =
        sintetico(QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"), QStringLiteral("Plano de Contas Sintético (Despesa)"),
                  QStringLiteral("Despesa"), QStringLiteral("edtcodigo_plano_conta_sintetico"));
    edtcodigo_plano_conta_sintetico_receita =
        sintetico(QStringLiteral("CODIGO_PLANO_CONTA_RECEITA"), QStringLiteral("Plano de Contas Sintético (Receita)"),
                  QStringLiteral("Receita"), QStringLiteral("edtcodigo_plano_conta_sintetico_receita"));
    cbinativo = AdicionarInativo(*this);
    cblistar_demonstrativo = adicionarMarcador(QStringLiteral("Listar no Demonstrativo de Fluxo de Caixa Operacional"),
                                               QStringLiteral("LISTAR_DEMONSTRATIVO"));
    cblistar_demonstrativo->setObjectName(QStringLiteral("cblistar_demonstrativo"));

    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // Neither the tab bar nor the tab widget takes the focus, so the keyboard path runs from field
    // to list to list, through the exits set further down, without stopping on the tabs.
    pc->tabBar()->setFocusPolicy(Qt::NoFocus);
    pc->setFocusPolicy(Qt::NoFocus);
    pc->setMinimumHeight(220);
    formulario()->addRow(pc);
    tsfuncionarios = paginaCentroCusto(pc, QStringLiteral("&Funcionários"));
    tsplano_contas = paginaCentroCusto(pc, QStringLiteral("&Plano de Contas"));
    tscentro_custo = paginaCentroCusto(pc, QStringLiteral("&Centro de Custo"));
    // The three lists are created inside these calls, so they must come before the loop and the
    // links below, which use the list pointers.
    montarFuncionarios(tsfuncionarios);
    montarPlanosContas(tsplano_contas);
    montarCentrosAuxiliares(tscentro_custo);
    for (GradeDetalhe* g : {RxDBGrid1, RxDBGrid2, dbcentro_custo}) {
        g->aoEntrar = [this] { return entrarGrade(); };
        g->definirTeclas(keys());
    }
    // Leaving the employees leads to the accounts, leaving the accounts leads to the auxiliary
    // centres, and from there the way out is the save button. The first two need a function
    // because the page has to change along with the focus.
    RxDBGrid1->sair = [this] { irParaPagina(tsplano_contas, RxDBGrid2); };
    RxDBGrid2->sair = [this] { irParaPagina(tscentro_custo, dbcentro_custo); };
    dbcentro_custo->destinoSaida = btnGravar;
    RxDBGrid1->destinoSubida = edtdescricao;
    RxDBGrid1->colunaSubida = QStringLiteral("FUNCIONARIO");
    // Comes last because it needs the three lists and the average cost field. With no centre
    // loaded yet, the lists are opened for centre 0.
    reabrirListas();
}

// ---- The lists ---------------------------------------------------------------------

void Tfrmcad_centro_custo::montarFuncionarios(QWidget* pagina)
{
    RxDBGrid1 = new GradeDetalhe(*trquery1, pagina);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    pagina->layout()->addWidget(RxDBGrid1);
    RxDBGrid1->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Funcionário no Centro de Custo ?");
    auto& dados = RxDBGrid1->dados;
    // The left join keeps a line on the list even when its employee is not found. The name is only
    // for display: neither the insert nor the update below writes it.
    dados.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.CENTRO_CUSTO, I.SEQ, I.FUNCIONARIO, F.NOME AS NOME_FUNCIONARIO, I.CUSTO_HORA_MENSAL, "
        "I.PERCENTUAL_CUSTO_HORA_MENSAL FROM IT_CENTRO_CUSTO I "
        "LEFT JOIN FUNCIONARIO F ON F.EMPRESA = I.EMPRESA AND F.CADASTRO = I.FUNCIONARIO "
        "WHERE I.EMPRESA = :EMPRESA AND I.CENTRO_CUSTO = :CENTRO_CUSTO ORDER BY I.EMPRESA, F.NOME, I.SEQ"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO IT_CENTRO_CUSTO (EMPRESA, CENTRO_CUSTO, SEQ, FUNCIONARIO, CUSTO_HORA_MENSAL, "
        "PERCENTUAL_CUSTO_HORA_MENSAL) VALUES (:EMPRESA, :CENTRO_CUSTO, :SEQ, :FUNCIONARIO, :CUSTO_HORA_MENSAL, "
        ":PERCENTUAL_CUSTO_HORA_MENSAL)"));
    // The line is found by its old key and the key columns are not in the SET, so an edit may
    // change the employee and the figures but never move the line to another centre or number.
    dados.setModifySql(QStringLiteral(
        "UPDATE IT_CENTRO_CUSTO SET FUNCIONARIO = :FUNCIONARIO, CUSTO_HORA_MENSAL = :CUSTO_HORA_MENSAL, "
        "PERCENTUAL_CUSTO_HORA_MENSAL = :PERCENTUAL_CUSTO_HORA_MENSAL "
        "WHERE EMPRESA = :OLD_EMPRESA AND CENTRO_CUSTO = :OLD_CENTRO_CUSTO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_CENTRO_CUSTO "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CENTRO_CUSTO = :OLD_CENTRO_CUSTO AND SEQ = :OLD_SEQ"));
    // A new line takes its owner from the header on the screen. SEQ is left out on purpose: it is
    // given only when the line is saved, so a line that is cancelled uses up no number.
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CENTRO_CUSTO")).setInt(centroAtual());
    };
    RxDBGrid1->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximaSequencia(QStringLiteral("IT_CENTRO_CUSTO"), QStringLiteral("CENTRO_CUSTO"));
    });
    // The employee typed brings the name and the hourly cost; an unknown code
    // leaves none.
    dados.setTextSetter(QStringLiteral("FUNCIONARIO"), [this](db::Field, const QString& texto) -> QVariant {
        auto& linha = RxDBGrid1->dados;
        bool ok = false;
        // The leading zero turns blank text into 0 instead of a failed conversion: "" gives 0,
        // "12" gives "012" and so 12, since the conversion is decimal. "-5" becomes "0-5" and
        // fails, so no negative code reaches the query.
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        QVariant nome, custo = 0.0;
        if (ok && codigo > 0) {
            db::Query f(*trquery1, QStringLiteral("SELECT NOME, CUSTO_HORA_MENSAL FROM FUNCIONARIO "
                                                  "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
            f.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            f.setInt(QStringLiteral("CADASTRO"), codigo);
            f.open();
            if (!f.isEmpty()) {
                nome = f.field(0).value();
                custo = f.field(1).asDouble();
            }
        }
        // Written also when nothing was found, so that the name and cost of the employee typed
        // before do not stay beside a new code. The cost is a copy stored in the line, apart from
        // the one in the employee's own record.
        linha.field(QStringLiteral("NOME_FUNCIONARIO")).setValue(nome);
        linha.field(QStringLiteral("CUSTO_HORA_MENSAL")).setValue(custo);
        // An unknown code empties the field instead of keeping what was typed. The check before
        // posting and the Enter rule of this list then both treat the line as one without an
        // employee.
        return nome.isValid() ? QVariant(codigo) : QVariant();
    });
    // The check receives only whether there is an employee, the cost and the percentage. A refusal
    // may come without a message, and the line is then dropped silently.
    dados.beforePost = [](db::RecordSet& r) {
        const VerificacaoLinhaCentro v =
            VerificarLinhaFuncionario(!r.field(QStringLiteral("FUNCIONARIO")).isNull(),
                                      r.field("CUSTO_HORA_MENSAL").asDouble(),
                                      r.field("PERCENTUAL_CUSTO_HORA_MENSAL").asDouble());
        if (!v.aceita)
            recusarLinhaCentro(r, v.mensagem);
    };
    // The average goes with the line that changes it.
    RxDBGrid1->aposPostar = [this](db::RecordSet&) { atualizarCustoMedio(); };
    RxDBGrid1->aposExcluir = [this](db::RecordSet&) { atualizarCustoMedio(); };
    RxDBGrid1->definirColunas({
        {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 80},
        {QStringLiteral("NOME_FUNCIONARIO"), QStringLiteral("Nome do Funcionário"), 300, {}, {}, {}, {}, true},
        {QStringLiteral("CUSTO_HORA_MENSAL"), QStringLiteral("Custo p/ Hora"), 100, {}, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
        {QStringLiteral("PERCENTUAL_CUSTO_HORA_MENSAL"), QStringLiteral("% Custo Hora"), 100, {},
         QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    // The first function searches and returns the chosen code as text, empty when nothing was
    // chosen. The second opens the employee registration and returns no code, so a newly
    // registered employee still has to be typed or searched for.
    RxDBGrid1->colunaCodigo(
        QStringLiteral("FUNCIONARIO"),
        [this] {
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("n");
            pedido.indiceNome = QStringLiteral("IDXNOME_FUNCIONARIO");
            pedido.indiceAlternativo = QStringLiteral("IDXFANTASIA_FUNCIONARIO");
            // Must stay a named variable: it lives until the function returns, after the search is
            // over. An unnamed temporary would be destroyed before the search even started.
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r =
                Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_funcionario"), nullptr, true); });
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_funcionario"), nullptr, true);
            return QString();
        });
    RxDBGrid1->colunaDecimal(QStringLiteral("CUSTO_HORA_MENSAL"));
    RxDBGrid1->colunaDecimal(QStringLiteral("PERCENTUAL_CUSTO_HORA_MENSAL"));
    RxDBGrid1->colunasPuladas = {QStringLiteral("NOME_FUNCIONARIO")};
    // Enter on the cost of a line without an employee goes on to the accounts.
    RxDBGrid1->colunaSaida = QStringLiteral("CUSTO_HORA_MENSAL");
    // It looks at the field, not at the typed text, so a code that was not found counts as no
    // employee too.
    RxDBGrid1->saiNoEnter = [this] { return RxDBGrid1->dados.field(QStringLiteral("FUNCIONARIO")).isNull(); };
}

void Tfrmcad_centro_custo::montarPlanosContas(QWidget* pagina)
{
    RxDBGrid2 = new GradeDetalhe(*trquery1, pagina);
    RxDBGrid2->setObjectName(QStringLiteral("RxDBGrid2"));
    pagina->layout()->addWidget(RxDBGrid2);
    RxDBGrid2->perguntaExclusao =
        QStringLiteral("Confirma a exclusão permanente do Plano de Contas no Centro de Custo ?");
    auto& dados = RxDBGrid2->dados;
    // Same shape as the employee list: the description comes from a left join for display only,
    // and the line is stored with just the account code and its percentage.
    dados.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.CENTRO_CUSTO, I.SEQ, I.PLANO_CONTAS, P.DESCRICAO AS DESCRICAO_PLANO_CONTAS, "
        "I.PERCENTUAL_PLANO_CONTAS FROM IT_CENTRO_CUSTO_PLANO_CONTAS I "
        "LEFT JOIN PLANO_CONTAS P ON P.EMPRESA = I.EMPRESA AND P.CADASTRO = I.PLANO_CONTAS "
        "WHERE I.EMPRESA = :EMPRESA AND I.CENTRO_CUSTO = :CENTRO_CUSTO ORDER BY I.EMPRESA, P.DESCRICAO, I.SEQ"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO IT_CENTRO_CUSTO_PLANO_CONTAS (EMPRESA, CENTRO_CUSTO, SEQ, PLANO_CONTAS, PERCENTUAL_PLANO_CONTAS) "
        "VALUES (:EMPRESA, :CENTRO_CUSTO, :SEQ, :PLANO_CONTAS, :PERCENTUAL_PLANO_CONTAS)"));
    dados.setModifySql(QStringLiteral(
        "UPDATE IT_CENTRO_CUSTO_PLANO_CONTAS SET PLANO_CONTAS = :PLANO_CONTAS, "
        "PERCENTUAL_PLANO_CONTAS = :PERCENTUAL_PLANO_CONTAS "
        "WHERE EMPRESA = :OLD_EMPRESA AND CENTRO_CUSTO = :OLD_CENTRO_CUSTO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral(
        "DELETE FROM IT_CENTRO_CUSTO_PLANO_CONTAS "
        "WHERE EMPRESA = :OLD_EMPRESA AND CENTRO_CUSTO = :OLD_CENTRO_CUSTO AND SEQ = :OLD_SEQ"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CENTRO_CUSTO")).setInt(centroAtual());
    };
    RxDBGrid2->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximaSequencia(QStringLiteral("IT_CENTRO_CUSTO_PLANO_CONTAS"), QStringLiteral("CENTRO_CUSTO"));
    });
    // The typed code is looked up as it stands, but its completed form is what goes into the line,
    // the same form antesGravar() gives the accounts of the header. An empty or unknown code
    // clears both the account and the description beside it.
    dados.setTextSetter(QStringLiteral("PLANO_CONTAS"), [this](db::Field, const QString& texto) -> QVariant {
        const QString codigo = texto.trimmed();
        std::optional<QString> descricao;
        if (!codigo.isEmpty())
            descricao = BuscarCadastroTexto(*trquery1, cadastros::planoContas(), codigo);
        RxDBGrid2->dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS"))
            .setValue(descricao ? QVariant(*descricao) : QVariant());
        return descricao ? QVariant(CompletarCodigoPlanoContas(codigo)) : QVariant();
    });
    // No figure but the percentage is checked here, and posting or deleting an account line does
    // not touch the average labour cost, which only the employee list recalculates.
    dados.beforePost = [](db::RecordSet& r) {
        const VerificacaoLinhaCentro v = VerificarLinhaPlanoContas(!r.field(QStringLiteral("PLANO_CONTAS")).isNull(),
                                                                   r.field("PERCENTUAL_PLANO_CONTAS").asDouble());
        if (!v.aceita)
            recusarLinhaCentro(r, v.mensagem);
    };
    RxDBGrid2->definirColunas({
        {QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas"), 120, {}, {}, {}, MascaraPlanoContas},
        {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 300, {}, {}, {}, {},
         true},
        {QStringLiteral("PERCENTUAL_PLANO_CONTAS"), QStringLiteral("% Plano Contas"), 100, {}, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
    });
    RxDBGrid2->colunaCodigo(
        QStringLiteral("PLANO_CONTAS"),
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            // No filter is passed, so the search is not limited to expense or revenue accounts as
            // it is for the two account fields of the header.
            return PesquisarPlanoContas({}).texto.trimmed();
        },
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            AbrirFormulario(QStringLiteral("Tfrmcad_plano_contas"), nullptr, true);
            return QString();
        });
    RxDBGrid2->colunaDecimal(QStringLiteral("PERCENTUAL_PLANO_CONTAS"));
    RxDBGrid2->colunasPuladas = {QStringLiteral("DESCRICAO_PLANO_CONTAS")};
    RxDBGrid2->colunaSaida = QStringLiteral("PERCENTUAL_PLANO_CONTAS");
    RxDBGrid2->saiNoEnter = [this] { return RxDBGrid2->dados.field(QStringLiteral("PLANO_CONTAS")).isNull(); };
}

void Tfrmcad_centro_custo::montarCentrosAuxiliares(QWidget* pagina)
{
    dbcentro_custo = new GradeDetalhe(*trquery1, pagina);
    dbcentro_custo->setObjectName(QStringLiteral("dbcentro_custo"));
    pagina->layout()->addWidget(dbcentro_custo);
    dbcentro_custo->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Centro de Custo ?");
    auto& dados = dbcentro_custo->dados;
    // The columns change roles in this table: CADASTRO is the centre that owns the line and
    // CENTRO_CUSTO is the auxiliary centre it names. With centre 5 on the screen and auxiliary 8
    // typed, the line holds CADASTRO 5 and CENTRO_CUSTO 8. In the other two tables CENTRO_CUSTO is
    // the owner.
    dados.setSelectSql(QStringLiteral(
        "SELECT A.EMPRESA, A.CADASTRO, A.SEQ, A.CENTRO_CUSTO, C.DESCRICAO AS DESCRICAO_CENTRO_CUSTO, "
        "A.PERCENTUAL_CENTRO_CUSTO FROM IT_CENTRO_CUSTO_AUX A "
        "LEFT JOIN CENTRO_CUSTO C ON C.EMPRESA = A.EMPRESA AND C.CADASTRO = A.CENTRO_CUSTO "
        "WHERE A.EMPRESA = :EMPRESA AND A.CADASTRO = :CADASTRO ORDER BY A.EMPRESA, A.CADASTRO, A.SEQ"));
    dados.setInsertSql(QStringLiteral(
        "INSERT INTO IT_CENTRO_CUSTO_AUX (EMPRESA, CADASTRO, SEQ, CENTRO_CUSTO, PERCENTUAL_CENTRO_CUSTO) "
        "VALUES (:EMPRESA, :CADASTRO, :SEQ, :CENTRO_CUSTO, :PERCENTUAL_CENTRO_CUSTO)"));
    dados.setModifySql(QStringLiteral(
        "UPDATE IT_CENTRO_CUSTO_AUX SET CENTRO_CUSTO = :CENTRO_CUSTO, PERCENTUAL_CENTRO_CUSTO = :PERCENTUAL_CENTRO_CUSTO "
        "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_CENTRO_CUSTO_AUX "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(centroAtual());
    };
    // The owner column is passed as CADASTRO here. Passing CENTRO_CUSTO would number the line
    // after those that name this centre as their auxiliary, not after its own.
    dbcentro_custo->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        return proximaSequencia(QStringLiteral("IT_CENTRO_CUSTO_AUX"), QStringLiteral("CADASTRO"));
    });
    // Only an auxiliary centre may be typed.
    dados.setTextSetter(QStringLiteral("CENTRO_CUSTO"), [this](db::Field, const QString& texto) -> QVariant {
        auto& linha = dbcentro_custo->dados;
        // Cleared first, so every early return below leaves the line without the description of
        // the previous centre.
        linha.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setValue(QVariant());
        if (texto.trimmed().isEmpty())
            return {};
        bool ok = false;
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        db::Query c(*trquery1, QStringLiteral("SELECT DESCRICAO, TIPO FROM CENTRO_CUSTO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        c.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        // Text that is no number is looked up as code 0, so it goes through the same test and
        // message as an unknown centre.
        c.setInt(QStringLiteral("CADASTRO"), ok ? codigo : 0);
        c.open();
        // The empty test must come first, because the type can be read only when a row was found.
        // A missing centre and one of another type get the same message and both leave the field
        // empty.
        if (c.isEmpty() || c.field(1).asString().trimmed() != tipoAuxiliar) {
            MensagemAtencao(MensagemCentroSomenteAuxiliar);
            return {};
        }
        linha.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setValue(c.field(0).value());
        return codigo;
    });
    // The centre is read again when the line is posted, since its type may have changed after it
    // was typed. For a line without a centre only the percentage is filled in, and the other facts
    // keep their defaults for VerificarLinhaCentroAuxiliar() to judge.
    dados.beforePost = [this](db::RecordSet& r) {
        LinhaCentroAuxiliar linha;
        const db::Field centro = r.field(QStringLiteral("CENTRO_CUSTO"));
        linha.percentual = r.field("PERCENTUAL_CENTRO_CUSTO").asDouble();
        if (!centro.isNull()) {
            const int codigo = centro.asInt();
            db::Query c(*trquery1, QStringLiteral("SELECT TIPO FROM CENTRO_CUSTO "
                                                  "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
            c.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            c.setInt(QStringLiteral("CADASTRO"), codigo);
            c.open();
            linha.centroExiste = !c.isEmpty();
            linha.auxiliar = linha.centroExiste && c.field(0).asString().trimmed() == tipoAuxiliar;
            // Tells the check that the line names the very centre that owns it.
            linha.proprio = codigo == centroAtual();
            const db::Field seq = r.field(QStringLiteral("SEQ"));
            db::Query outra(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM IT_CENTRO_CUSTO_AUX WHERE EMPRESA = :EMPRESA "
                                                      "AND CADASTRO = :CADASTRO AND CENTRO_CUSTO = :CENTRO_CUSTO "
                                                      "AND SEQ <> :SEQ"));
            outra.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            outra.setInt(QStringLiteral("CADASTRO"), centroAtual());
            outra.setInt(QStringLiteral("CENTRO_CUSTO"), codigo);
            outra.setInt(QStringLiteral("SEQ"), seq.isNull() ? -1 : seq.asInt());
            outra.open();
            linha.repetido = !outra.isEmpty();
        }
        const VerificacaoLinhaCentro v = VerificarLinhaCentroAuxiliar(linha);
        if (!v.aceita)
            recusarLinhaCentro(r, v.mensagem);
    };
    dbcentro_custo->definirColunas({
        {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro de Custo"), 90},
        {QStringLiteral("DESCRICAO_CENTRO_CUSTO"), QStringLiteral("Descrição do Centro de Custo"), 300, {}, {}, {}, {},
         true},
        {QStringLiteral("PERCENTUAL_CENTRO_CUSTO"), QStringLiteral("% Centro Custo"), 100, {}, QStringLiteral(",0.00"),
         QStringLiteral("0.00")},
    });
    dbcentro_custo->colunaCodigo(
        QStringLiteral("CENTRO_CUSTO"),
        [this] {
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("s");
            pedido.indiceNome = QStringLiteral("IDXDESCRICAO_CENTRO_CUSTO");
            // The search is limited to auxiliary centres, the only ones the typed code and the
            // check before posting let through.
            pedido.filtro.tipo = tipoAuxiliar;
            RestaurarTelaAtiva restaurar{windowTitle()};
            const RespostaPesquisa r =
                Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_centro_custo"), nullptr, true); });
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this] {
            RestaurarTelaAtiva restaurar{windowTitle()};
            // Opens this same screen a second time, for registering another centre. It brings back
            // no code, so the new centre has to be typed or searched for afterwards.
            AbrirFormulario(QStringLiteral("Tfrmcad_centro_custo"), nullptr, true);
            return QString();
        });
    dbcentro_custo->colunaDecimal(QStringLiteral("PERCENTUAL_CENTRO_CUSTO"));
    dbcentro_custo->colunasPuladas = {QStringLiteral("DESCRICAO_CENTRO_CUSTO")};
    dbcentro_custo->colunaSaida = QStringLiteral("PERCENTUAL_CENTRO_CUSTO");
    dbcentro_custo->saiNoEnter = [this] {
        return dbcentro_custo->dados.field(QStringLiteral("CENTRO_CUSTO")).isNull();
    };
}

// Returns 0 when there is no centre to hang lines on: no open query, no record, or a record still
// being inserted. These tests come before the field is read. A new centre therefore has no usable
// code here until it is saved, which is why entering a list saves it first.
int Tfrmcad_centro_custo::centroAtual() const
{
    if (!query1->isActive() || query1->state() == db::DatasetState::Insert || query1->isEmpty())
        return 0;
    const db::Field f = query1->field(QStringLiteral("CADASTRO"));
    return f.asInt();
}

int Tfrmcad_centro_custo::proximaSequencia(const QString& tabela, const QString& colunaCentro)
{
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM %1 WHERE EMPRESA = :EMPRESA AND %2 = :CENTRO")
                               .arg(tabela, colunaCentro));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CENTRO"), centroAtual());
    q.open();
    // MAX over no lines still returns one row, holding null, so the first line of a centre gets 1.
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

// Reads the centre once and opens the three lists for it, so they cannot show different centres.
// The third list is opened apart because its owner parameter is CADASTRO. The average shown is
// refreshed too, as it belongs to the same centre.
void Tfrmcad_centro_custo::reabrirListas()
{
    const int centro = centroAtual();
    for (GradeDetalhe* g : {RxDBGrid1, RxDBGrid2})
        g->reabrir([centro](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("CENTRO_CUSTO"), centro);
        });
    dbcentro_custo->reabrir([centro](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), centro);
    });
    mostrarCustoMedio();
}

// Drops what is being edited in each list. It runs before the header is saved or deleted, so no
// half-typed line is left pending during either.
void Tfrmcad_centro_custo::cancelarListas()
{
    for (GradeDetalhe* g : {RxDBGrid1, RxDBGrid2, dbcentro_custo})
        g->cancelar();
}

void Tfrmcad_centro_custo::atualizarCustoMedio()
{
    // The average is recalculated and then read back through the same transaction, so the screen
    // shows the new value before anything is committed.
    AtualizarCustoMedioMaoObra(*trquery1, EmpresaAtual, centroAtual());
    mostrarCustoMedio();
}

// Shows zero when there is no centre, when its row is not found or when the average is null. It
// reads the table directly because the field on the screen is not tied to the header record.
void Tfrmcad_centro_custo::mostrarCustoMedio()
{
    double custo = 0;
    if (const int centro = centroAtual()) {
        db::Query q(*trquery1, QStringLiteral("SELECT CUSTO_MEDIO_MAO_OBRA FROM CENTRO_CUSTO "
                                              "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CENTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CENTRO"), centro);
        q.open();
        if (!q.isEmpty() && !q.field(0).isNull())
            custo = q.field(0).asDouble();
    }
    edtcusto_medio_mao_obra->setText(os::formatNumber(custo, 2));
}

void Tfrmcad_centro_custo::irParaPagina(QWidget* pagina, QWidget* campo)
{
    // The page is shown before the focus is set, since a field on a hidden page cannot take the
    // keyboard yet.
    pc->setCurrentWidget(pagina);
    campo->setFocus(Qt::TabFocusReason);
}

// ---- The centre ---------------------------------------------------------------------

bool Tfrmcad_centro_custo::entrarGrade()
{
    // The result goes back to the list that is being entered. The header has to be stored by then,
    // because new lines take their centre from centroAtual(), which is 0 during an insert.
    return GravarAntesDaGrade(*this);
}

void Tfrmcad_centro_custo::prepararTela()
{
    // The tab is located by its widget and not by a fixed position, so reordering the pages does
    // not hide the wrong one.
    pc->setTabVisible(pc->indexOf(tsfuncionarios), ParametroAtivo(QStringLiteral("UTILIZA_FUNCIONAR_CENTRO_CUSTO")));
    // Follows the same parameter as the required date in verificarCampos(), so the date is
    // demanded only when its row is visible. Change both together.
    formulario()->setRowVisible(edtdata_inclusao_alteracao, ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")));
    const bool sinteticos = ParametroAtivo(QStringLiteral("USA_PLANO_CONTAS_CENTRO_CUSTO"));
    formulario()->setRowVisible(edtcodigo_plano_conta_sintetico, sinteticos);
    formulario()->setRowVisible(edtcodigo_plano_conta_sintetico_receita, sinteticos);
}

void Tfrmcad_centro_custo::registroCarregado()
{
    // A record may arrive before the constructor has created the lists. Nothing is lost then, as
    // the constructor opens them itself at its end.
    if (RxDBGrid1)
        reabrirListas();
}

bool Tfrmcad_centro_custo::verificarCampos()
{
    // The checks of the base form come first, and when they fail the date is not looked at, so the
    // user deals with one problem at a time.
    if (!TfrmCadastroBase::verificarCampos())
        return false;
    if (ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")) &&
        query1->field(QStringLiteral("DATA_INCLUSAO_ALTERACAO")).isNull()) {
        MensagemAtencao(QStringLiteral("Data da Inclusão / Alteração não Informado ou Inválido. Verifique..."));
        focar(edtdata_inclusao_alteracao);
        return false;
    }
    return true;
}

void Tfrmcad_centro_custo::antesGravar()
{
    // A line still being edited in a list is given up, not posted, when the header is saved.
    cancelarListas();
    // Account codes keep their 15 characters, however they were chosen.
    for (const char* coluna : {"CODIGO_PLANO_CONTA_DESPESA", "CODIGO_PLANO_CONTA_RECEITA"}) {
        db::Field f = query1->field(QString::fromLatin1(coluna));
        // Null stays null, and a code that is already complete is not written again, so the field
        // is touched only when its text really changes.
        if (!f.isNull() && f.asString() != CompletarCodigoPlanoContas(f.asString()))
            f.setString(CompletarCodigoPlanoContas(f.asString()));
    }
}

// Deletes the lines of the three lists in the transaction it is given, so they are kept or undone
// together with whatever else the caller does there.
void Tfrmcad_centro_custo::excluirDetalhes(db::Transaction& tr)
{
    cancelarListas();
    const int centro = query1->field(QStringLiteral("CADASTRO")).asInt();
    // Each table is paired with the column that holds the owner. For IT_CENTRO_CUSTO_AUX that is
    // CADASTRO: deleting centre 5 by CENTRO_CUSTO would remove the lines of other centres that use
    // 5 as an auxiliary and leave its own behind.
    for (const auto& [tabela, coluna] : {std::pair{"IT_CENTRO_CUSTO", "CENTRO_CUSTO"},
                                         std::pair{"IT_CENTRO_CUSTO_PLANO_CONTAS", "CENTRO_CUSTO"},
                                         std::pair{"IT_CENTRO_CUSTO_AUX", "CADASTRO"}}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND %2 = :CENTRO")
                            .arg(QString::fromLatin1(tabela), QString::fromLatin1(coluna)));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CENTRO"), centro);
        q.execute();
    }
}
