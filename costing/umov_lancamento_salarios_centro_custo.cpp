/*
 * Keeps a cost centre's payroll entry for a month: a header with the net salary, and lines that
 * spread values over accounts of the chart. The header and line declarations tell the base form
 * which tables and columns to handle, while the methods here add the rules of payroll. A centre,
 * year and month may have one entry, which is checked when the centre is left, before the save and
 * once more under a lock on insert. Titles tied to the entry limit what can be done: payments can
 * block a change of the net salary, and a deletion takes the titles along. The deletion check must
 * run before the deletion itself, which uses the payment count it kept.
 */
#include "costing/umov_lancamento_salarios_centro_custo.h"

#include "costing/campos_centro_custo.h"
#include "costing/lancamentos_centro_custo.h"
#include "frames/usenha.h"
#include "frames/colunas_cadastro_grade.h"
#include "frames/formularios.h"
#include "frames/ponto_salvamento.h"
#include "frames/protocolo_pesquisa.h"
#include "payables/regras_despesa.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"

#include <QPushButton>

namespace {

// Year and month come as arguments because one caller shows the message after another entry has
// replaced the row on screen.
QString mensagemFolhaLancada(int numero, int ano, int mes)
{
    return QStringLiteral("O Centro de Custo já possui Folha de Pagamento Lançada no Sistema. Verifique...\n"
                          "Nº Lançamento      ==>  %1\nAno                   ==>  %2\nMês                   ==>  %3")
        .arg(numero)
        .arg(ano)
        .arg(mes);
}

const QString tituloFolha = QStringLiteral("Lançamento Folha Pagamento por Centro de Custo...");

// FORNECEDOR and DATA_LANCAMENTO get no field on this form: valoresPadrao fills them on a new
// entry, and they are listed here as part of the record.
DeclaracaoCadastro declaracaoFolha()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("FOLHA_PAGAMENTO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao.clear();
    // TOTAL_SALARIO follows the lines: only their saves write it, so the
    // entry's own save never finds it "changed by another station".
    d.campos = {QStringLiteral("ANO"),           QStringLiteral("MES"),
                QStringLiteral("CENTRO_CUSTO"),  QStringLiteral("SALARIO_LIQUIDO"),
                QStringLiteral("FORNECEDOR"),    QStringLiteral("DATA_LANCAMENTO")};
    d.classeConsulta = QStringLiteral("Tfrmcons_lancamento_salarios_centro_custo");
    d.textoPesquisaDescricao = false;
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.modoPesquisa = QStringLiteral("n");
    return d;
}

DeclaracaoMovimento movimentoFolha()
{
    DeclaracaoMovimento m;
    m.tabela = QStringLiteral("FOLHA_PAGAMENTO");
    m.tabelaItens = QStringLiteral("IT_FOLHA_PAGAMENTO");
    m.colunasItens = {QStringLiteral("PLANO_CONTAS"), QStringLiteral("VALOR")};
    m.colunasLast = {QStringLiteral("PLANO_CONTAS"), QStringLiteral("VALOR")};
    // The outer join keeps a line on screen, with an empty description, when its account is no
    // longer in the chart. Account and value are selected twice: the LAST_ copies hold them as
    // they were read, beside the ones the user edits.
    m.selectItens = QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.PLANO_CONTAS, PC.DESCRICAO DESCRICAO_PLANO_CONTAS, I.VALOR, "
        "I.PLANO_CONTAS LAST_PLANO_CONTAS, I.VALOR LAST_VALOR FROM IT_FOLHA_PAGAMENTO I LEFT OUTER JOIN PLANO_CONTAS "
        "PC ON PC.EMPRESA = I.EMPRESA AND PC.CADASTRO = I.PLANO_CONTAS WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = "
        ":NUMERO ORDER BY I.SEQ");
    m.colunaCodigo = QStringLiteral("PLANO_CONTAS");
    // The description comes from the chart through the join and is not among the item columns
    // above.
    m.colunasPuladas = {QStringLiteral("DESCRICAO_PLANO_CONTAS")};
    // These lines have no quantity, so the value takes that role.
    m.colunaQuantidade = QStringLiteral("VALOR");
    m.perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Lançamento ?");
    m.colunaTotal = QStringLiteral("TOTAL_SALARIO");
    // Summed over the lines for TOTAL_SALARIO: lines of 1000.00 and 250.50 give 1250.50.
    m.somaTotal = QStringLiteral("SUM(VALOR)");
    m.rotuloTotal = QStringLiteral("Total Salário");
    return m;
}

// Looks the account up within the current company by exact code, so typed text has to be formatted
// first. The description is left as it was when the account is not found, and callers that need
// just the answer pass no pointer.
bool contaExiste(db::Transaction& tr, const QString& conta, QString* descricao = nullptr)
{
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", conta);
    q.open();
    if (descricao && !q.isEmpty())
        *descricao = q.field(0).asString();
    return !q.isEmpty();
}

} // namespace

Tfrmmov_lancamento_salarios_centro_custo::Tfrmmov_lancamento_salarios_centro_custo(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_lancamento_salarios_centro_custo"), tituloFolha, declaracaoFolha(),
                        movimentoFolha(), parent)
{
    AbrirParametrosEmpresa();
    lbCadastro->setText(QStringLiteral("Número"));
    edtano = AdicionarAnoCentroCusto(*this);
    cbmes = AdicionarMesCentroCusto(*this, edtano);

    edtcentro_custo = AdicionarCentroCusto(*this, [this] { saiuCentro(); });
    exigirTexto(edtcentro_custo->codeEdit(), QStringLiteral("Centro de Custo"), QStringLiteral("CENTRO_CUSTO"));
    exigirTexto(edtano, QStringLiteral("Ano"), QStringLiteral("ANO"));
    exigirTexto(cbmes, QStringLiteral("Mes"), QStringLiteral("MES"));

    edtsalario_liquido = adicionarTexto(QStringLiteral("Salário Liquido"), QStringLiteral("SALARIO_LIQUIDO"),
                                        ui::CharCase::Normal);
    edtsalario_liquido->setObjectName(QStringLiteral("edtsalario_liquido"));
    edtsalario_liquido->setDisplayFormat(QStringLiteral(",0.00"));
    edtsalario_liquido->setEditFormat(QStringLiteral("0.00"));
    edtsalario_liquido->setMaximumWidth(120);
    // The titles of an entry come from elsewhere: this screen writes none.
    btnvencimento = adicionarBotao(QStringLiteral("Vencto"), QStringLiteral("btnvencimento"), btnGravar);
    btnvencimento->setEnabled(false);
    montar();

    RxDBGrid1 = grade;
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    // Turns the text typed in the account cell into the value kept there, and fills the
    // description beside it from the same look-up.
    RxDBGrid1->dados.setTextSetter(QStringLiteral("PLANO_CONTAS"), [this](db::Field, const QString& texto) -> QVariant {
        const QString codigo = FormatarPlanoContas(texto);
        QString descricao;
        // The blank test comes first, so an emptied cell costs no query. In either case the
        // description is cleared, or it would go on naming the previous account.
        if (codigo.trimmed().isEmpty() || !contaExiste(*trquery1, codigo, &descricao)) {
            RxDBGrid1->dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setNull();
            // One typed that the chart lacks is refused in its cell.
            if (!ExtrairDigitos(codigo).isEmpty())
                RecusarCodigoDaColuna(*RxDBGrid1, QStringLiteral("PLANO_CONTAS"), codigo.trimmed(), false);
            // No digits means the cell was left blank or holds just the mask's punctuation, which
            // empties the account without a refusal.
            return {};
        }
        RxDBGrid1->dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setString(descricao);
        return codigo;
    });
    montarGrade({{QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 130, {}, {}, {}, MascaraPlanoContas},
                 {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 360, {}, {},
                  {}, {}, true},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, {}, QStringLiteral(",0.00"),
                  QStringLiteral("0.00")}});
    RxDBGrid1->colunaCodigo(QStringLiteral("PLANO_CONTAS"), [this] {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("s");
        pedido.indiceNome = QStringLiteral("IDXDESCRICAO_PLANO_CONTAS");
        const RespostaPesquisa r = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_plano_contas"), nullptr, true); });
        // The search opens another form, so the active title is set back to this one afterwards.
        TituloTelaAtiva = windowTitle();
        // An answer longer than 20 characters is dropped as if nothing had been chosen; one of
        // exactly 20 is accepted.
        return r.texto.trimmed().size() <= 20 ? r.texto.trimmed() : QString();
    });
    edttotal->setObjectName(QStringLiteral("edttotal_salario"));
}

RegrasItemMovimento Tfrmmov_lancamento_salarios_centro_custo::regrasItem()
{
    RegrasItemMovimento r;
    // Three outcomes share one type: an empty text for an account that is not in the chart, a
    // worded text for a zero value, and nullopt for a line that passes both tests. An empty text
    // is not the same as nullopt, so the two must not be swapped. The account is tested first, so
    // a line lacking both gives the empty text and no message about its value.
    r.remover = [](db::Transaction& tr, const ItemMovimento& item) -> std::optional<QString> {
        if (!contaExiste(tr, item.textoDe(QStringLiteral("PLANO_CONTAS"))))
            return QString();
        if (item.numeroDe(QStringLiteral("VALOR")) == 0)
            return QStringLiteral("Valor não Informado. Verifique...");
        return std::nullopt;
    };
    return r;
}

void Tfrmmov_lancamento_salarios_centro_custo::valoresPadrao(db::RecordSet& r)
{
    // The date is read once, so year, month and entry date agree even if midnight passes between
    // the assignments.
    const QDate hoje = HojeEstacao();
    r.field(QStringLiteral("ANO")).setInt(hoje.year());
    r.field(QStringLiteral("MES")).setInt(hoje.month());
    r.field(QStringLiteral("FORNECEDOR")).setInt(centrocusto::FornecedorFolhaPagamento);
    r.field(QStringLiteral("DATA_LANCAMENTO")).setDate(hoje);
}

// Taken from the screen without a query, so the log texts name the centre as the user sees it.
QString Tfrmmov_lancamento_salarios_centro_custo::descricaoCentro() const
{
    return edtcentro_custo->descriptionEdit()->text().trimmed();
}

void Tfrmmov_lancamento_salarios_centro_custo::saiuCentro()
{
    const db::Field centro = query1->field(QStringLiteral("CENTRO_CUSTO"));
    if (centro.isNull())
        return;
    const int numero = codigoDigitado();
    // A stored entry passes its own number so that it is not taken for a second one; a new entry
    // passes 0.
    const int outro = centrocusto::FolhaDoPeriodo(*trquery1, EmpresaAtual, query1->field(QStringLiteral("ANO")).asInt(),
                                                  query1->field(QStringLiteral("MES")).asInt(), centro.asInt(),
                                                  LinhaGuardada(*this) ? numero : 0);
    // Nothing is stored for the period, or what was found is the entry already on screen, which
    // need not be loaded again.
    if (outro == 0 || outro == numero)
        return;
    // Read before carregar, which replaces the row these fields belong to.
    const int ano = query1->field(QStringLiteral("ANO")).asInt();
    const int mes = query1->field(QStringLiteral("MES")).asInt();
    carregar(outro);
    MensagemAtencao(mensagemFolhaLancada(outro, ano, mes));
    // The entry that was found is now open, so the user goes on with its lines.
    RxDBGrid1->setFocus();
}

void Tfrmmov_lancamento_salarios_centro_custo::antesGravar()
{
    TfrmMovimentoBase::antesGravar();
    // The locked look-up is for a new entry; a stored one goes on with the base's step alone.
    if (query1->state() != db::DatasetState::Insert)
        return;
    // The period checked above is looked for again under the centre's lock,
    // kept until the entry is stored: another station may have stored it
    // since, and the period's key would only tell a number taken.
    PontoSalvamento passo(*trquery1, "FOLHA_PERIODO");
    const int ano = query1->field(QStringLiteral("ANO")).asInt();
    const int mes = query1->field(QStringLiteral("MES")).asInt();
    // The refusal leaves by exception, with the savepoint not concluded and before the entry is
    // written. The 0 says that the new entry has no stored number to set apart.
    if (const int outro = centrocusto::FolhaDoPeriodoTravada(*trquery1, EmpresaAtual, ano, mes,
                                                             query1->field(QStringLiteral("CENTRO_CUSTO")).asInt(), 0))
        throw ErroRecusa(mensagemFolhaLancada(outro, ano, mes));
    // Reached when the period is free.
    passo.concluir();
}

// The checks run from general to specific: the base's required fields, then the period, then the
// payments. The first to fail gives its message, puts the focus on the field concerned and stops
// the save.
bool Tfrmmov_lancamento_salarios_centro_custo::verificarCampos()
{
    if (!TfrmMovimentoBase::verificarCampos())
        return false;
    const int numero = codigoDigitado();
    const int ano = query1->field(QStringLiteral("ANO")).asInt();
    const int mes = query1->field(QStringLiteral("MES")).asInt();
    const int centro = query1->field(QStringLiteral("CENTRO_CUSTO")).asInt();
    // Another station may have stored the period since the centre was typed.
    if (const int outro =
            centrocusto::FolhaDoPeriodo(*trquery1, EmpresaAtual, ano, mes, centro, LinhaGuardada(*this) ? numero : 0)) {
        MensagemAtencao(mensagemFolhaLancada(outro, ano, mes));
        focar(edtcentro_custo->codeEdit());
        return false;
    }
    if (LinhaGuardada(*this)) {
        // The previous salary is read from the table, as the row on screen may already hold the
        // new one.
        db::Query guardado(*trquery1, QStringLiteral("SELECT SALARIO_LIQUIDO, FORNECEDOR FROM FOLHA_PAGAMENTO WHERE "
                                                     "EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        guardado.setInt("EMPRESA", EmpresaAtual);
        guardado.setInt("NUMERO", numero);
        guardado.open();
        if (!guardado.isEmpty()) {
            const double anterior = guardado.field(0).asDouble();
            // An entry stored without a supplier is treated as having the payroll supplier that
            // valoresPadrao gives to new ones, so its titles are looked up under that code.
            const int fornecedor = guardado.field(1).isNull() ? centrocusto::FornecedorFolhaPagamento
                                                             : guardado.field(1).asInt();
            // Moves what is still in the control into the field, so the comparison below uses the
            // salary as typed.
            edtsalario_liquido->store();
            const db::Field novo = query1->field(QStringLiteral("SALARIO_LIQUIDO"));
            const double pago = centrocusto::TotalPagoFolha(*trquery1, EmpresaAtual, fornecedor, numero);
            // The paid total, the old salary and the new one go in that order; all three are
            // doubles, so a swap would compile.
            if (!centrocusto::PodeAlterarSalarioLiquido(pago, anterior, novo.asDouble())) {
                MensagemAtencao(QStringLiteral("O lançamento possuí Títulos que já foram Pagos Parcialmente ou "
                                               "Integralmente. Impossível alterar o Valor do lançamento."));
                focar(edtsalario_liquido);
                return false;
            }
        }
    }
    return true;
}

// A refusal ends the matter with its message. Otherwise the number of payments decides whether the
// user must confirm that titles and payments go too: with 0 this method asks nothing, with 1 or
// more it asks.
bool Tfrmmov_lancamento_salarios_centro_custo::podeExcluir()
{
    const centrocusto::SituacaoExclusaoFolha s =
        centrocusto::VerificarExclusaoFolha(*trquery1, EmpresaAtual, codigoDigitado());
    if (!s.recusa.isEmpty()) {
        MensagemAtencao(s.recusa);
        return false;
    }
    // Kept for excluirDetalhes, which runs later. It is set for 0 as well, so a count from an
    // earlier deletion does not linger.
    pagamentosLidos_ = s.pagamentos;
    if (s.pagamentos > 0)
        return ConfirmarExclusaoDocumento(
            true, QStringLiteral("Essa Despesa possui Títulos que já foram Pagos Parcialmente ou Integralmente.\n"
                                 "Confirma a exclusão permanente da Despesa com os Títulos e seus Pagamentos ?"));
    return true;
}

void Tfrmmov_lancamento_salarios_centro_custo::excluirDetalhes(db::Transaction& tr)
{
    // The titles go in the same step as the entry: a refusal or a failure
    // leaves the entry, its titles and every balance as they were.
    try {
        // Passes the count the user was shown, so that the deletion goes by what was confirmed and
        // not by payments made since.
        logsTitulos_ = centrocusto::ExcluirTitulosFolha(tr, EmpresaAtual, codigoDigitado(), pagamentosLidos_);
    } catch (const ErroPagar& e) {
        // Refused as worded (titles paid meanwhile, cheques): the entry stays.
        MensagemAtencao(e.mensagem());
        // The message has been shown, so the abort carries no text of its own; it still has to be
        // thrown, or the deletion would go on to the lines.
        throw ui::SilentAbort();
    }
    TfrmMovimentoBase::excluirDetalhes(tr);
    // A copy for the lambda, which runs after this method has returned and must not depend on the
    // member keeping its value.
    const QList<RegistroLogPagar> logs = logsTitulos_;
    // The title logs wait for the signal that the entry was deleted, so a failure in the steps
    // above writes none. The single-shot connection goes after its first use; a lasting one would
    // write these logs again at the next deletion.
    QObject::connect(this, &TfrmCadastroBase::registroExcluido, this, [logs] {
        for (const RegistroLogPagar& l : logs)
            GravarLogSistema(UsuarioAtual, TelaAtual, l.referencia, l.status, l.observacao);
    }, Qt::SingleShotConnection);
}

// The code argument is left unnamed because the reference goes by centre and month. The number is
// given by observacaoLog instead.
QString Tfrmmov_lancamento_salarios_centro_custo::referenciaLog(const QVariant&) const
{
    return QStringLiteral("Folha de Pagamento do Centro de Custo%1 ( %2 )")
        .arg(descricaoCentro(), ObterNomeMesExtenso(query1->field(QStringLiteral("MES")).asInt()));
}

QString Tfrmmov_lancamento_salarios_centro_custo::observacaoLog() const
{
    // The first call fills centre and month together, and the second puts the entry's number in
    // the place that remains.
    return QStringLiteral("%1 ( %2 ) Número : %3")
        .arg(descricaoCentro(), ObterNomeMesExtenso(query1->field(QStringLiteral("MES")).asInt()))
        .arg(codigoDigitado());
}
