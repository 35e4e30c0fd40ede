/*
 * Shared steps for the screens that register numbered documents: field declarations,
 * required-field checks, the reads before a deletion, and the chart-of-accounts branch of the cost
 * centre. Typed text reaches the row through dsquery->storeAll(), the checks read it from query1,
 * and changes made to the row in code are shown again with dsquery->reload(). The branch lives in
 * the globals PlanoContasSelecionado, PlanoContasInicial and PlanoContasFinal, so one screen's
 * cost centre affects what is typed in another until it is recomputed or forgotten. The SQL reads
 * written here open their own transaction and commit it before a message is shown.
 */
#include "receivables/documento_receber_tela.h"

#include "frames/cadastro_base.h"
#include "frames/cadastros.h"
#include "receivables/regras_condicao_pagamento.h"
#include "receivables/regras_receita.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "treasury/ucons_plano_contas.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/db/transaction.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

const QString ExclusaoNaoDefinida = QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar");

} // namespace

DeclaracaoCadastro DeclaracaoDocumentoNumerado(const QString& tabela, const QString& descricao)
{
    DeclaracaoCadastro d;
    d.tabela = tabela;
    d.chave = QStringLiteral("NUMERO");
    d.descricao = descricao;
    d.descricaoObrigatoria = false;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    return d;
}

void PrepararNumeroDocumentoTela(TfrmCadastroBase& tela, ui::DataLineEdit*& numero, bool semConsulta)
{
    AbrirParametrosEmpresa();
    numero = tela.edtCadastro;
    tela.lbCadastro->setText(QStringLiteral("Número"));
    // The lookup buttons are tested for null before hiding, while the stepping buttons below are
    // used directly and must exist on the frame.
    if (semConsulta)
        for (QToolButton* b : {tela.btnConsultaCadastro, tela.btnConsultaDescricao})
            if (b)
                b->hide();
    tela.btnAnterior->setToolTip(QStringLiteral("Vai para o registro anterior"));
    tela.btnProcurar->setToolTip(QStringLiteral("Abre tela de consulta"));
    tela.btnProximo->setToolTip(QStringLiteral("Vai para o próximo registro"));
}

CampoReferencia ReferenciaCodigoTela(const CadastroCodigo& cadastro, const QString& coluna, const QString& rotulo)
{
    CampoReferencia r;
    r.cadastro = cadastro;
    r.coluna = coluna;
    r.rotulo = rotulo;
    return r;
}

CampoReferencia ReferenciaClienteDocumento(const std::function<void(const QVariant& codigo)>& saiu)
{
    CampoReferencia cliente =
        ReferenciaCodigoTela(cadastros::cliente(), QStringLiteral("CLIENTE"), QStringLiteral("Cliente"));
    // A customer chosen in the lookup brings the rest when the field is left;
    // one chosen from another field (never left) brings it at once.
    cliente.aoSair = saiu;
    return cliente;
}

ClienteLidoTela ConferirClienteLido(const db::Query& q, int codigo)
{
    ClienteLidoTela c;
    // A code of zero or less counts as no customer even if q holds a row. INATIVO is read only
    // once the row is known to exist; NULL means active and only "2" means inactive. An inactive
    // customer still comes back with existe true, so the caller has to test both flags.
    c.existe = codigo > 0 && !q.isEmpty();
    c.inativo = c.existe && !q.field("INATIVO").isNull() && q.field("INATIVO").asString() == QLatin1String("2");
    if (c.inativo)
        MensagemAtencao(QStringLiteral("O Cliente %1\rEstá configurado como Inativo. Verifique...")
                            .arg(q.field("NOME").asString()));
    return c;
}

bool LerDocumentoAExcluir(const QString& sql, int numero, QWidget* campoNumero,
                          const std::function<void(db::Transaction& tr, const db::Query& q)>& lido)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, sql);
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("NUMERO", numero);
    q.open();
    if (q.isEmpty()) {
        // Ends the transaction before the message, so that it does not stay open while the user
        // reads it.
        tr.commit();
        MensagemAtencao(ExclusaoNaoDefinida);
        FocarNaPagina(campoNumero);
        return false;
    }
    // The callback runs before the commit: what it writes through tr is committed together with
    // this read, and q is still open for it. An exception thrown in it skips the commit.
    lido(tr, q);
    tr.commit();
    return true;
}

bool CodigosExigidosTela(const TfrmCadastroBase& tela, std::initializer_list<CodigoExigidoTela> exigidos)
{
    for (const CodigoExigidoTela& e : exigidos) {
        if (!e.campo)
            continue;
        // CodigoObrigatorioTela answers true when the code is missing, the opposite sense of this
        // function's result. The loop stops there, so the order of the list decides which field is
        // told first.
        if (CodigoObrigatorioTela(tela, QLatin1String(e.coluna), QString::fromUtf8(e.rotulo))) {
            FocarNaPagina(e.campo);
            return false;
        }
    }
    return true;
}

bool PlanoContasAnaliticoReceber(const QString& planoContas)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                   ":CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", planoContas);
    q.open();
    // An unknown account and a NULL type both become an empty text, which fails the comparison
    // below. Such an account is therefore refused, with blanks in the message. The values are
    // copied out before the commit closes the read.
    const QString tipo = q.isEmpty() || q.field(1).isNull() ? QString() : q.field(1).asString();
    const QString descricao = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
    tr.commit();
    if (tipo == QStringLiteral("Analítico"))
        return true;
    MensagemAtencao(QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\rSomente é permitido lançar Plano de Contas "
                                   "do Tipo Analítico. Verifique...")
                        .arg(planoContas, descricao, tipo));
    return false;
}

bool IniciarExclusaoDocumentoReceber(TfrmCadastroBase& tela, bool armazenado)
{
    CancelarEdicaoTela(tela);
    if (armazenado)
        return true;
    tela.limpar();
    MensagemAtencao(ExclusaoNaoDefinida);
    return false;
}

std::optional<int> NumeroDocumentoAExcluir(TfrmCadastroBase& tela)
{
    if (!tela.query1->isActive())
        return std::nullopt;
    // The number is taken before the deletion starts, because that step cancels the edits and may
    // clear the screen. RegistroArmazenadoTela is likewise evaluated as an argument, before the
    // cancel, while an unsaved row is still in the Insert state.
    const int numero = tela.codigoDigitado();
    if (!IniciarExclusaoDocumentoReceber(tela, RegistroArmazenadoTela(tela)))
        return std::nullopt;
    return numero;
}

DocumentoTitulos DocumentoTitulosNumerado(const QString& tipo, int cliente, int numero, double valor,
                                          const QDate& emissao)
{
    DocumentoTitulos d;
    d.tipoDocumento = tipo;
    d.cliente = cliente;
    d.numero = numero;
    d.serie = 1;
    d.valorDocumento = os::roundMoney(valor);
    d.emissao = emissao;
    return d;
}

void ConferirEmissaoNoPeriodo(TfrmCadastroBase& tela, ui::DataLineEdit* campo)
{
    // The check applies only when the parameter holds "2"; any other value accepts every date.
    if (ParsisEmpresaAtual().texto(parsis::Coluna::VALIDA_EMISSAO_DESPESA_RECEITA) != QLatin1String("2"))
        return;
    // Brings the date just typed into the row; without it the test would look at the previous
    // value.
    tela.dsquery->storeAll();
    const db::Field f = tela.query1->field(QStringLiteral("EMISSAO"));
    if (f.isNull() || !f.asDate().isValid())
        return;
    const QDate hoje = HojeEstacao();
    const QDate emissao = f.asDate();
    // Both ends are included: with today at 15 March, 1 and 31 March pass in silence, while 28
    // February and 1 April ask the user.
    if (emissao >= QDate(hoje.year(), hoje.month(), 1) && emissao <= UltimoDiaMes(hoje))
        return;
    if (Confirmar(QStringLiteral("A Data de Emissão informada encontra-se fora do período atual.\rDesejas continuar "
                                 "assim mesmo?")))
        return;
    tela.query1->field(QStringLiteral("EMISSAO")).setNull();
    tela.dsquery->reload();
    FocarNaPagina(campo);
}

void AplicarDescricaoPadrao(TfrmCadastroBase& tela, const QVariant& codigo, int tamanho)
{
    // The row must be in edit state before its columns are written, and choosing a description may
    // be the first change made to it.
    if (!tela.query1->isEditing())
        tela.query1->edit();
    const QString nome = tela.descricaoReferencia(CampoReferencia{cadastros::descricaoReceitaDespesa()}, codigo);
    // With tamanho 40, a 55-character description keeps its first 40. In the other branch
    // DESCRICAO is emptied along with the code, so text already there is lost too.
    if (codigo.toInt() > 0 && !nome.isEmpty())
        tela.query1->field(QStringLiteral("DESCRICAO")).setString(nome.left(tamanho));
    else {
        tela.query1->field(QStringLiteral("CODIGO_DESCRICAO")).setNull();
        tela.query1->field(QStringLiteral("DESCRICAO")).setNull();
    }
    tela.dsquery->reload();
}

namespace {

void esquecerRamo()
{
    PlanoContasSelecionado.clear();
    PlanoContasInicial.clear();
    PlanoContasFinal.clear();
}

} // namespace

void PrepararRamoCentroCusto(TfrmCadastroBase& tela, const QString& colunaConta)
{
    // A cost centre still being typed is stored first, otherwise the branch would come from the
    // previous one.
    tela.dsquery->storeAll();
    RamoCentroCustoDoRegistro(tela, colunaConta);
}

void RamoCentroCustoDoRegistro(TfrmCadastroBase& tela, const QString& colunaConta)
{
    // The branch is this screen's: another screen's lookups and typing do
    // not continue it once the screen is gone.
    if (!tela.property("ramoCentroCusto").toBool()) {
        // The property marks the screen as already connected, since this runs again for further
        // records and would otherwise add a connection each time. The handler captures nothing, so
        // it does not touch the screen being destroyed.
        tela.setProperty("ramoCentroCusto", true);
        QObject::connect(&tela, &QObject::destroyed, [] { esquecerRamo(); });
    }
    // Forgotten before anything is read: a record without a cost centre, a centre not found or one
    // without an account then leaves no branch, instead of the previous record's.
    esquecerRamo();
    const db::Field f = tela.query1->field(QStringLiteral("CENTRO_CUSTO"));
    const int centro = f.asInt();
    if (centro <= 0)
        return;
    db::Transaction tr(dm->Interbase);
    // The column is one of the program's two constants.
    const QString coluna = colunaConta == QLatin1String("CODIGO_PLANO_CONTA_DESPESA")
                               ? QStringLiteral("CODIGO_PLANO_CONTA_DESPESA")
                               : QStringLiteral("CODIGO_PLANO_CONTA_RECEITA");
    // A column name cannot be a bound parameter, so it goes into the text from the two constants
    // above; an unrecognised colunaConta reads the revenue account.
    db::Query q(tr, QStringLiteral("SELECT %1 FROM CENTRO_CUSTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO")
                        .arg(coluna));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", centro);
    q.open();
    // Trimming serves only to detect a blank account; the code is kept as stored. It is both the
    // selected account and the start of the range, whose end is derived from it.
    if (!q.isEmpty() && !q.field(0).isNull() && !q.field(0).asString().trimmed().isEmpty()) {
        PlanoContasSelecionado = q.field(0).asString();
        PlanoContasInicial = PlanoContasSelecionado;
        PlanoContasFinal = FimRamoPlanoContas(PlanoContasSelecionado);
    }
    tr.commit();
}

int InteiroCampoTela(const TfrmCadastroBase& tela, const QString& coluna)
{
    const db::Field f = tela.query1->field(coluna);
    return f.asInt();
}

double ValorCampoTela(const TfrmCadastroBase& tela, const QString& coluna)
{
    const db::Field f = tela.query1->field(coluna);
    return f.asDouble();
}

bool RegistroArmazenadoTela(const TfrmCadastroBase& tela)
{
    // A stored row being edited still counts as stored; only one in the Insert state does not.
    return tela.query1->isActive() && tela.query1->state() != db::DatasetState::Insert;
}

CampoReferencia ReferenciaCentroCustoRamo(TfrmCadastroBase& tela, const QString& colunaConta)
{
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro Custo");
    // The screen is captured by reference and must outlive the field, while the column name is
    // copied. The same handler serves choosing, so the branch is ready without waiting for the
    // field to be left.
    centro.aoSair = [&tela, colunaConta](const QVariant&) { PrepararRamoCentroCusto(tela, colunaConta); };
    centro.aoEscolher = centro.aoSair;
    return centro;
}

CampoReferencia ReferenciaPlanoContasRamo(TfrmCadastroBase& tela, const QString& tipo, const QString& colunaConta)
{
    CampoReferencia plano = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    plano.filtro.tipo = tipo;
    // The branch is recomputed right before the lookup, because the globals may meanwhile hold
    // another screen's.
    plano.antesPesquisar = [&tela, colunaConta] {
        PrepararRamoCentroCusto(tela, colunaConta);
        return true;
    };
    return plano;
}

void CodigoPlanoContasNoRamoAoDigitar(TfrmCadastroBase& tela)
{
    // The branch is read from the global at each typing, not when the setter is installed.
    // Underscores become spaces first, and a code left blank is returned as an empty QVariant, not
    // as a text of spaces.
    tela.query1->setTextSetter(QStringLiteral("PLANO_CONTAS"), [](db::Field, const QString& texto) -> QVariant {
        const QString limpo = QString(texto).replace(QLatin1Char('_'), QLatin1Char(' '));
        const QString codigo = CodigoPlanoContasNoRamo(PlanoContasSelecionado, limpo);
        return codigo.trimmed().isEmpty() ? QVariant() : QVariant(codigo);
    });
}

ui::DataCodeEdit* AdicionarDescricaoPadrao(TfrmCadastroBase& tela, int tamanho)
{
    CampoReferencia descricao;
    descricao.cadastro = cadastros::descricaoReceitaDespesa();
    descricao.coluna = QStringLiteral("CODIGO_DESCRICAO");
    descricao.rotulo = QStringLiteral("Código Descr.");
    descricao.aoSair = [&tela, tamanho](const QVariant& c) { AplicarDescricaoPadrao(tela, c, tamanho); };
    descricao.aoEscolher = descricao.aoSair;
    return tela.adicionarReferencia(descricao);
}

bool IniciarGravacaoTela(TfrmCadastroBase& tela)
{
    if (!tela.query1->isActive())
        return false;
    tela.dsquery->storeAll();
    return true;
}

void PrepararLancamentoNovo(TfrmCadastroBase& tela)
{
    PlanoContasSelecionado.clear();
    tela.query1->field(QStringLiteral("DATA_LANCAMENTO")).setDate(HojeEstacao());
    tela.dsquery->reload();
}

void CancelarEdicaoTela(TfrmCadastroBase& tela)
{
    // The guard has to exist before the cancel and lasts until the function returns, so the cancel
    // happens entirely under it.
    ui::LoadingGuard guarda(*tela.dsquery);
    if (tela.query1->isEditing())
        tela.query1->cancel();
}

bool CodigoObrigatorioTela(const TfrmCadastroBase& tela, const QString& coluna, const QString& rotulo)
{
    // The text check is reused for a number: code 12 is passed as "x" and accepted, while 0, NULL
    // or a negative code is passed as empty text and gives the message.
    return CampoTextoObrigatorio(InteiroCampoTela(tela, coluna) > 0 ? QStringLiteral("x") : QString(), rotulo);
}

bool PlanoContasLancavel(const QString& planoContas, const QString& rotulo)
{
    // A blank account stops at the required-field message; the database is consulted only when
    // there is a code, so the user gets one message, not two.
    return !CampoTextoObrigatorio(planoContas.trimmed(), rotulo) && PlanoContasAnaliticoReceber(planoContas);
}

bool DocumentoAImprimirDefinido(TfrmCadastroBase& tela, bool existe)
{
    if (existe)
        return true;
    tela.limpar();
    MensagemAtencao(QStringLiteral("Documento a Imprimir não definido. Pressione F4 para consultar"));
    return false;
}

void GravarLogLancamento(const QString& registro, bool novo, const QString& nome, int codigo)
{
    // User and screen come from the globals at the moment of the call. For example, nome "Aluguel"
    // with codigo 15 is logged as "Aluguel ( 15 )".
    GravarLogSistema(UsuarioAtual, TelaAtual, registro, novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     QStringLiteral("%1 ( %2 )").arg(nome).arg(codigo));
}
