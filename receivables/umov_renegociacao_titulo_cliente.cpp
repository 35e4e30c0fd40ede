/*
 * Builds the renegotiation screen and runs its three flows: choosing titles, storing the
 * renegotiation and deleting it. Choosing writes the total, the rate and the calculation date into
 * query1 and keeps the newly picked titles in escolhidos_. Saving packs these with the loaded
 * snapshot armazenada_ into one request, stores it, and then opens the payment condition for the
 * titles that replace the old ones. registroCarregado() resets both members each time it runs, so
 * picks made for one record do not carry over to the next. Choosing and saving both start with
 * dsquery->storeAll(), so that their checks read what was typed.
 */
#include "receivables/umov_renegociacao_titulo_cliente.h"

#include "frames/formularios.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "receivables/campos_receber.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "receivables/umov_contas_receber_seleciona_titulo.h"
#include "services/erros.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "treasury/estorno_pagamento_receber.h"

#include <QFont>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

DeclaracaoCadastro declaracaoRenegociacao()
{
    DeclaracaoCadastro d =
        DeclaracaoDocumentoNumerado(QStringLiteral("RENEGOCIACAO_TITULOS"), QStringLiteral("OBSERVACAO"));
    // Each column the screen reads or sets through query1 by name is in this list.
    // TAXA_JUROS_MENSAL and DATA_CALCULO_JUROS have no edit field: filtrar() fills them,
    // mostrarTaxa() shows them in a label and gravarRenegociacao() passes them on.
    d.campos = {QStringLiteral("CLIENTE"),          QStringLiteral("VENDEDOR"),     QStringLiteral("EMISSAO"),
                QStringLiteral("VALOR"),            QStringLiteral("TAXA_JUROS_MENSAL"),
                QStringLiteral("DATA_CALCULO_JUROS"), QStringLiteral("INSTRUCAO_COBRANCA"),
                QStringLiteral("CENTRO_CUSTO"),     QStringLiteral("PLANO_CONTAS"), QStringLiteral("OBSERVACAO")};
    return d;
}

// Column indexes of dbreceber, counted from 0 in the header list of the constructor: "Doc." is 0,
// so "Atraso" is 9, "Saldo Atual" 10 and "Juros Atual" 11. A column inserted before them shifts
// these values and also the literal 6, 7 and 8 used in mostrarTitulos().
enum ColunaRenegociacao { RAtraso = 9, RSaldoAtual = 10, RJurosAtual = 11 };


} // namespace

Tfrmmov_renegociacao_titulo_cliente::Tfrmmov_renegociacao_titulo_cliente(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_renegociacao_titulo_cliente"),
                       QStringLiteral("Renegociação dos Títulos do Cliente..."), declaracaoRenegociacao(), parent)
{
    // Renegotiations have no lookup of their own.
    PrepararNumeroDocumentoTela(*this, edtnumero, true);

    // The callback runs clienteSaiu(), which fills the seller and the chart account from the
    // customer, or clears them together with the code.
    edtcliente = adicionarReferencia(ReferenciaClienteDocumento([this](const QVariant& codigo) { clienteSaiu(codigo); }));
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));

    edtvendedor = adicionarReferencia(
        ReferenciaCodigoTela(cadastros::representanteVenda(), QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor")));
    edtinstrucao_cobranca = adicionarReferencia(ReferenciaCodigoTela(
        cadastros::instrucaoCobranca(), QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução")));
    edtcentro_custo = adicionarReferencia(
        ReferenciaCodigoTela(cadastros::centroCusto(), QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo")));
    CampoReferencia plano = ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"));
    // Narrows the lookup to accounts of type "Receita", as the titles made here are receivables.
    plano.filtro.tipo = QStringLiteral("Receita");
    edtplano_contas = adicionarPlanoContas(plano);
    edtobservacao = adicionarTexto(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    edtobservacao->setObjectName(QStringLiteral("edtobservacao"));

    btnfiltrar = new QPushButton(QStringLiteral("Filtrar"), this);
    btnfiltrar->setObjectName(QStringLiteral("btnfiltrar"));
    btnfiltrar->setAutoDefault(false);
    formulario()->addRow(btnfiltrar);
    // The click only names the action; the work is bound to "filtrar" by declareAction below, so
    // the two strings must stay equal.
    connect(btnfiltrar, &QPushButton::clicked, this, [this] { runAction(QStringLiteral("filtrar"), ui::Trigger::Button); });
    declareAction(QStringLiteral("filtrar"), {[this](ui::Trigger) { filtrar(); }, nullptr});

    auto* paginas = new QTabWidget(this);
    auto* pagina = new QWidget(paginas);
    auto* lp = new QVBoxLayout(pagina);
    // Headers and widths are parallel lists of 12 entries each. Their positions are the column
    // numbers that mostrarTitulos() writes to, so a change here has to be carried over to
    // ColunaRenegociacao.
    dbreceber = GradeLeituraReceber(this, pagina, QStringLiteral("dbreceber"),
                                    {QStringLiteral("Doc."), QStringLiteral("Número"), QStringLiteral("Parc."),
                                     QStringLiteral("Emissão"), QStringLiteral("Vecto"), QStringLiteral("Valor"),
                                     QStringLiteral("Valor Pago"), QStringLiteral("Juros Pago"),
                                     QStringLiteral("Desconto"), QStringLiteral("Atraso"),
                                     QStringLiteral("Saldo Atual"), QStringLiteral("Juros Atual")},
                                    {40, 75, 45, 85, 85, 90, 90, 80, 80, 55, 90, 85});
    dbreceber->setMinimumSize(960, 160);
    lp->addWidget(dbreceber);
    lbltaxa_juros = new QLabel(pagina);
    lbltaxa_juros->setObjectName(QStringLiteral("lbltaxa_juros"));
    lbltaxa_juros->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lp->addWidget(lbltaxa_juros);
    paginas->addTab(pagina, QStringLiteral(" Títulos Vinculados a Renegociação "));
    formulario()->addRow(paginas);
    edtvalor = adicionarTexto(QStringLiteral("Valor"), QStringLiteral("VALOR"), ui::CharCase::Normal);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));
    QFont negrito = edtvalor->font();
    negrito.setBold(true);
    edtvalor->setFont(negrito);

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);

    // Saving and deleting move titles: they are this screen's own.
    declararGravacao([this](ui::Trigger t) { return gravarRenegociacao(t); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirRenegociacao(); }, nullptr});

    // Both dialogs sit behind std::function members, so filtrar() and gravarRenegociacao() never
    // name a dialog class and a replacement can be assigned after construction.
    abrirCondicaoPagamento = [this](const DocumentoTitulos& d) {
        Tfrmmov_contas_receber_condicao_pagamento condicao(d, this);
        ui::dialogService().execDialog(condicao);
    };
    // saldo and taxa are output parameters. The picker lives on the stack, so its balance, rate
    // and keys are read after execDialog returns and before the lambda ends.
    escolherTitulos = [this](int cliente, double& saldo, double& taxa) {
        Tfrmmov_contas_receber_seleciona_titulo picker(cliente, this);
        ui::dialogService().execDialog(picker);
        saldo = picker.saldoEscolhidos();
        taxa = picker.taxaJuros();
        return picker.escolhidos();
    };
    setMinimumWidth(1000);
    // Comes last, when the fields, buttons and actions above have all been added.
    montar();
}

// Looks up the name for the customer code now in the screen's row, in a short transaction of its
// own. A customer that is not found, or one with a null name, gives an empty string, so callers
// can put the result straight into a message or log line.
QString Tfrmmov_renegociacao_titulo_cliente::nomeCliente() const
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT NOME FROM CLIENTE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", InteiroCampoTela(*this, QStringLiteral("CLIENTE")));
    q.open();
    const QString nome = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
    tr.commit();
    return nome;
}

// Returns true only for a customer that exists and is active. In that case the customer's own
// seller and chart account overwrite whatever the row held; otherwise the code itself is cleared
// too, so an inactive customer cannot stay on the screen.
bool Tfrmmov_renegociacao_titulo_cliente::clienteSaiu(const QVariant& codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT NOME, INATIVO, VENDEDOR, PLANO_CONTAS FROM CLIENTE WHERE EMPRESA = :EMPRESA "
                                   "AND CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.toInt());
    q.open();
    const auto [existe, inativo] = ConferirClienteLido(q, codigo.toInt());
    if (!existe || inativo) {
        for (const char* c : {"CLIENTE", "VENDEDOR", "PLANO_CONTAS"})
            query1->field(QLatin1String(c)).setValue(QVariant());
    } else {
        // The values are copied while the query is still open, before its transaction is
        // committed.
        query1->field(QStringLiteral("VENDEDOR")).setValue(q.field("VENDEDOR").value());
        query1->field(QStringLiteral("PLANO_CONTAS")).setValue(q.field("PLANO_CONTAS").value());
    }
    tr.commit();
    // The row was changed behind the widgets, so they are reloaded to show the new values.
    dsquery->reload();
    return existe && !inativo;
}

// Starts from an empty state, which is what a new record keeps. For a stored record the snapshot
// and the list of linked titles are read in the same transaction. escolhidos_ stays empty here
// because it holds only titles picked since loading, not those already linked.
void Tfrmmov_renegociacao_titulo_cliente::registroCarregado()
{
    escolhidos_.clear();
    dbreceber->setRowCount(0);
    armazenada_.reset();
    if (RegistroArmazenadoTela(*this)) {
        db::Transaction tr(dm->Interbase);
        armazenada_ = LerRenegociacaoGravada(tr, InteiroCampoTela(*this, QStringLiteral("NUMERO")));
        const auto titulos = ListarTitulosRenegociacao(tr, InteiroCampoTela(*this, QStringLiteral("NUMERO")));
        tr.commit();
        mostrarTitulos(titulos, true);
    }
    mostrarTaxa();
}

// Reads the rate and date from query1, so it has to be called again after either changes; loading
// and filtrar() both do so as their last step.
void Tfrmmov_renegociacao_titulo_cliente::mostrarTaxa()
{
    const db::Field data = query1->field(QStringLiteral("DATA_CALCULO_JUROS"));
    const db::Field taxa = query1->field(QStringLiteral("TAXA_JUROS_MENSAL"));
    lbltaxa_juros->setText(QStringLiteral("Taxa de Juros de %1%, Calculado até%2")
                               .arg(FormatarValorReceber(taxa.asDouble()),
                                    data.asDateText()));
}

// Fills one grid row per title from one of two sources. A title already tied to a renegotiation
// shows the interest and balance saved with it; a title without a renegotiation number gets them
// worked out as of today. Both callers pass vinculados as true, so the choice rests on
// numeroRenegociacao of each title and one grid can mix both kinds.
void Tfrmmov_renegociacao_titulo_cliente::mostrarTitulos(const QList<TituloListaRenegociacao>& titulos, bool vinculados)
{
    const db::Field taxaCampo = query1->field(QStringLiteral("TAXA_JUROS_MENSAL"));
    const double taxa = taxaCampo.asDouble();
    const db::Field emissaoCampo = query1->field(QStringLiteral("EMISSAO"));
    const QDate emissao = emissaoCampo.asDate();
    const QDate hoje = HojeEstacao();
    // The company's grace days are read once and passed to each live calculation; saving puts the
    // same parameter into the request.
    const int grace = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    dbreceber->setRowCount(titulos.size());
    for (int i = 0; i < titulos.size(); ++i) {
        const TituloListaRenegociacao& t = titulos[i];
        JurosTitulo j;
        QString atraso;
        if (vinculados && t.titulo.numeroRenegociacao > 0) {
            // As it was when it was linked.
            j.diasAtraso = t.titulo.vencimento.isValid() && emissao.isValid()
                               ? static_cast<int>(t.titulo.vencimento.daysTo(emissao))
                               : 0;
            // Days run from due date to issue date, not to today: due on the 10th and issued on
            // the 25th gives 15. A title not yet due at issue gives a negative number, which is
            // shown as it is, and a missing date gives 0.
            atraso = QString::number(j.diasAtraso);
            db::Transaction tr(dm->Interbase);
            db::Query q(tr, QStringLiteral("SELECT JUROS_RENEGOCIACAO_TITULO, SALDO_RENEGOCIACAO_TITULO FROM RECEBER "
                                           "WHERE EMPRESA = :EMPRESA AND DOCUMENTO = :DOCUMENTO AND CLIENTE = :CLIENTE "
                                           "AND NUMERO = :NUMERO AND SERIE = :SERIE AND SEQ = :SEQ"));
            // The title key has six parts, and all of them are bound, the company included, so the
            // query reads this one instalment and not its siblings.
            VincularChaveTituloReceber(
                q, {t.titulo.documento, t.titulo.cliente, t.titulo.numero, t.titulo.serie, t.titulo.seq});
            q.open();
            // Column 0 is the interest and column 1 the balance, in SELECT order. A missing row or
            // a null counts as 0.
            j.juros = q.isEmpty() || q.field(0).isNull() ? 0 : q.field(0).asDouble();
            j.saldoAtual = q.isEmpty() || q.field(1).isNull() ? 0 : q.field(1).asDouble();
            tr.commit();
        } else {
            j = JurosRenegociacao(t.titulo, hoje, taxa, grace);
            // Here the delay appears only from one full day on; a title due today or later leaves
            // the cell blank, unlike the linked titles above.
            atraso = j.diasAtraso >= 1 ? QString::number(j.diasAtraso) : QString();
        }
        // Two passes over the same row: first the cells built from the title itself, then columns
        // 6 to 11 with the amounts paid and the figures computed above.
        PreencherTituloRenegociacao(dbreceber, i, CelulasTituloRenegociacao(t));
        PreencherTituloRenegociacao(dbreceber, i,
                                    {{6, FormatarValorReceber(t.titulo.valorRecebido)},
                                     {7, FormatarValorReceber(t.jurosPago)},
                                     {8, FormatarValorReceber(t.descontoPago)},
                                     {RAtraso, atraso},
                                     {RSaldoAtual, FormatarValorReceber(j.saldoAtual)},
                                     {RJurosAtual, FormatarValorReceber(j.juros)}});
    }
}

// Checks the header, lets the user pick titles, then writes the picker's totals into the row and
// rebuilds the grid. Nothing is stored in the database here; that waits for gravarRenegociacao().
void Tfrmmov_renegociacao_titulo_cliente::filtrar()
{
    dsquery->storeAll();
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    // The customer is checked first because the picker is opened for that code. Each failed check
    // ends the method before the dialog appears.
    if (!CodigosExigidosTela(*this, {{"CLIENTE", "Cliente", edtcliente}}))
        return;
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtemissao);
        return;
    }
    if (!CodigosExigidosTela(*this, {{"VENDEDOR", "Vendedor", edtvendedor},
                                     {"INSTRUCAO_COBRANCA", "Instrução de Cobrança", edtinstrucao_cobranca},
                                     {"CENTRO_CUSTO", "Centro de Custo", edtcentro_custo}}))
        return;
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("PLANO_CONTAS")).asString(),
                              QStringLiteral("Plano de Contas"))) {
        FocarNaPagina(edtplano_contas);
        return;
    }
    double saldo = 0;
    double taxa = 0;
    QList<ChaveTitulo> chaves;
    {
        // The inner block ends the guard as soon as the picker closes, before the rest of the
        // method goes on.
        RestaurarTelaAtiva restaurar{windowTitle()};
        chaves = escolherTitulos(InteiroCampoTela(*this, QStringLiteral("CLIENTE")), saldo, taxa);
    }
    // An empty choice, which is also what closing the picker without choosing yields, leaves row,
    // grid and escolhidos_ as they were.
    if (chaves.isEmpty())
        return;
    // The row must be in edit state before its fields are set, and after loading a stored record
    // it may be only browsing.
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("VALOR")).setDouble(os::roundMoney(saldo));
    query1->field(QStringLiteral("TAXA_JUROS_MENSAL")).setDouble(os::roundMoney(taxa));
    // The interest was calculated today, so the date is stamped together with the rate it belongs
    // to.
    query1->field(QStringLiteral("DATA_CALCULO_JUROS")).setDate(HojeEstacao());
    dsquery->reload();
    QList<TituloListaRenegociacao> titulos;
    {
        db::Transaction tr(dm->Interbase);
        // A stored renegotiation lists its linked titles first and the new picks after them; a new
        // one has only the picks.
        if (RegistroArmazenadoTela(*this))
            titulos = ListarTitulosRenegociacao(tr, InteiroCampoTela(*this, QStringLiteral("NUMERO")));
        titulos += ListarTitulosChaves(tr, chaves);
        tr.commit();
    }
    escolhidos_.clear();
    // Only titles without a renegotiation number are kept for saving. With two linked titles and
    // three fresh picks the grid shows five rows, while escolhidos_ holds three.
    for (const TituloListaRenegociacao& t : titulos)
        if (t.titulo.numeroRenegociacao == 0)
            escolhidos_.append(t.titulo);
    mostrarTitulos(titulos, true);
    mostrarTaxa();
}

// Validates, asks, stores, logs and then opens the payment condition, in that order. Returns false
// if there is no active row, a check fails, the user declines or the storing fails; in these cases
// no payment condition is opened.
bool Tfrmmov_renegociacao_titulo_cliente::gravarRenegociacao(ui::Trigger origem)
{
    if (!query1->isActive())
        return false;
    dsquery->storeAll();
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão da Receita não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    const db::Field valor = query1->field(QStringLiteral("VALOR"));
    // Mind the opposite senses: CampoValorObrigatorio and CampoTextoObrigatorio return true when
    // the field is refused, while CodigosExigidosTela and PlanoContasAnaliticoReceber return true
    // when the check passes.
    if (CampoValorObrigatorio(QStringLiteral("Valor da Receita"), valor.asDouble())) {
        FocarNaPagina(edtvalor);
        return false;
    }
    if (!CodigosExigidosTela(*this, {{"CLIENTE", "Cliente da Receita", edtcliente},
                                     {"VENDEDOR", "Representante da Receita", edtvendedor},
                                     {"INSTRUCAO_COBRANCA", "Instrução de Cobrança", edtinstrucao_cobranca},
                                     {"CENTRO_CUSTO", "Centro de Custo", edtcentro_custo}}))
        return false;
    const QString planoContas = query1->field(QStringLiteral("PLANO_CONTAS")).asString().trimmed();
    if (CampoTextoObrigatorio(planoContas, QStringLiteral("Plano de Contas da Receita"))) {
        FocarNaPagina(edtplano_contas);
        return false;
    }
    if (!PlanoContasAnaliticoReceber(planoContas)) {
        FocarNaPagina(edtplano_contas);
        return false;
    }
    if (!Confirmar(QStringLiteral("Desejas Realmente Renegociar os Títulos do Cliente %1 ?").arg(nomeCliente())))
        return false;

    PedidoRenegociacao p;
    // Decided before storing and reused afterwards to log "Inclusão" or "Alteração"; asking again
    // after the save could give another answer.
    p.novo = !RegistroArmazenadoTela(*this);
    p.numeroAutomatico = ModoCadastro == 1;
    p.numero = codigoDigitado();
    p.cliente = InteiroCampoTela(*this, QStringLiteral("CLIENTE"));
    p.vendedor = InteiroCampoTela(*this, QStringLiteral("VENDEDOR"));
    p.emissao = emissao.asDate();
    p.valor = valor.asDouble();
    const db::Field taxa = query1->field(QStringLiteral("TAXA_JUROS_MENSAL"));
    p.taxaJurosMensal = taxa.asDouble();
    const db::Field calculo = query1->field(QStringLiteral("DATA_CALCULO_JUROS"));
    // With no calculation date in the row, today is used.
    p.dataCalculoJuros = calculo.isNull() ? HojeEstacao() : calculo.asDate();
    p.instrucaoCobranca = InteiroCampoTela(*this, QStringLiteral("INSTRUCAO_COBRANCA"));
    p.centroCusto = InteiroCampoTela(*this, QStringLiteral("CENTRO_CUSTO"));
    p.planoContas = planoContas;
    p.observacao = query1->field(QStringLiteral("OBSERVACAO")).asString();
    p.titulos = escolhidos_;
    p.graceDias = ParsisEmpresaAtual().inteiro(parsis::Coluna::JUROS_DIAS_ATRAZO);
    // Empty for a new record. For a stored one it carries the values as they were loaded.
    p.armazenada = armazenada_;
    const auto gravado = OperarReceber([&](db::Transaction& tr) { return GravarRenegociacao(tr, p); },
                                       [this, &p](const ErroReceber& e) {
                                           // Changed by another station since it was shown: the stored row comes back.
                                           if (p.armazenada && e.mensagem() == MensagemRenegociacaoAlterada(p.numero)) {
                                               // Runs only for the "changed" message built for this
                                               // same number; after other errors the user's edits
                                               // stay on the screen. The edit is cancelled first,
                                               // so that the reload does not meet a row still being
                                               // edited.
                                               CancelarEdicaoTela(*this);
                                               carregar(p.numero);
                                           }
                                       });
    if (!gravado)
        return false;
    // The number comes from the result and not from p.numero, since the request may ask for
    // automatic numbering.
    const int numero = gravado->item;
    const QString nome = nomeCliente();
    GravarLogSistema(UsuarioAtual, TelaAtual, QString::number(numero),
                     p.novo ? QStringLiteral("Inclusão") : QStringLiteral("Alteração"),
                     QStringLiteral("%1 ( %2 )").arg(nome).arg(p.cliente));

    // "RE" titles: portfolio, no commission.
    DocumentoTitulos d = DocumentoTitulosNumerado(QStringLiteral("RE"), p.cliente, numero, p.valor, p.emissao);
    d.representante = p.vendedor;
    d.centroCusto = p.centroCusto;
    d.planoContas = p.planoContas;
    d.situacaoTitulo = 1;
    d.instrucaoCobranca = p.instrucaoCobranca;
    d.referencia = QStringLiteral("RENEGOCIACAO DE TITULOS Nº %1").arg(numero);
    d.observacao = p.observacao.toUpper();
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // The renegotiation is already stored at this point, and the dialog returns nothing, so
        // closing it does not undo the save or change the result of this method.
        abrirCondicaoPagamento(d);
    }
    {
        ui::LoadingGuard guarda(*dsquery);
        // The row was written from the request p and not by posting query1, so the pending edit is
        // discarded instead of being stored a second time.
        if (query1->isEditing())
            query1->cancel();
    }
    // A save from the button or the key leaves an empty screen for the next entry; other triggers
    // reload the saved number.
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key)
        limpar();
    else
        carregar(numero);
    return true;
}

// Each question or check can stop the deletion before anything is changed. The customer code is
// read from the stored row, and the deletion itself runs in one OperarReceber transaction at the
// end.
void Tfrmmov_renegociacao_titulo_cliente::excluirRenegociacao()
{
    const auto aExcluir = NumeroDocumentoAExcluir(*this);
    if (!aExcluir)
        return;
    const int numero = *aExcluir;
    int cliente = 0;
    if (!LerDocumentoAExcluir(QStringLiteral("SELECT CLIENTE FROM RENEGOCIACAO_TITULOS WHERE EMPRESA = :EMPRESA AND "
                                             "NUMERO = :NUMERO"),
                              numero, edtnumero, [&](db::Transaction&, const db::Query& q) {
                                  cliente = q.field(0).asInt();
                              }))
        return;
    const QString nome = nomeCliente();
    MensagemAtencao(QStringLiteral("Excluíndo a Renegociação do Cliente %1\ro Sistema irá Estornar todos os Títulos "
                                   "Vinculados a Renegociação")
                        .arg(nome));
    if (!Confirmar(QStringLiteral("Desejas Realmente Excluir a Renegociação dos Títulos de %1?").arg(nome)))
        return;
    int pagamentos = 0;
    {
        db::Transaction tr(dm->Interbase);
        // Refusal reason and payment count come from one transaction, which is committed before
        // the message box, so none stays open while the user reads. The count decides the
        // confirmation below and is also handed to ExcluirRenegociacao.
        const QString recusa = RecusaExclusaoRenegociacao(tr, cliente, numero);
        pagamentos = QuantidadePagamentosRenegociacao(tr, cliente, numero);
        tr.commit();
        if (!recusa.isEmpty()) {
            MensagemAtencao(recusa);
            return;
        }
    }
    // Payments of the "RE" titles are undone only with the title's password.
    const bool confirmou = ConfirmarExclusaoDocumento(
        pagamentos > 0, QStringLiteral("Essa Renegociação possui Títulos que já foram Pagos Parcialmente ou "
                                       "Integralmente.\rConfirma a exclusão permanente da Renegociação com os Títulos "
                                       "e seus Pagamentos ?"));
    // Declining here clears the screen, while declining the first question leaves the record on
    // display.
    if (!confirmou) {
        limpar();
        return;
    }
    const auto r = OperarReceber([&](db::Transaction& tr) { return ExcluirRenegociacao(tr, numero, pagamentos); });
    // If the deletion fails, nothing is logged and the record remains on the screen.
    if (!r)
        return;
    GravarLogsReceber(*r);
    GravarLogSistema(UsuarioAtual, TelaAtual, QString::number(numero), QStringLiteral("Exclusão"),
                     QStringLiteral("%1 ( %2 )").arg(nome).arg(cliente));
    limpar();
}
