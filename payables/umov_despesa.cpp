/*
 * Enters, stores, deletes and prints an expense, with an optional split over cost centres, and
 * passes its titles on to the payment condition dialog. gravarDespesa is the main path: it checks
 * the header, stores it through OperarPagar and loads it again; when the user asked for it, it
 * also checks the split, opens the dialog and clears the screen. Entering the split grid runs the
 * same method first, so that the shares have a stored expense to belong to. The shares are
 * committed one by one on trquery1, apart from the header. Each load keeps the stored expense in
 * armazenada_, which goes along with the next store to detect a change made by another station.
 */
#include "payables/umov_despesa.h"

#include "frames/colunas_cadastro_grade.h"
#include "frames/dialogo_texto_registro.h"
#include "frames/formularios.h"
#include "frames/maiusculas_digitadas.h"
#include "frames/grade_detalhe.h"
#include "frames/usenha_prevencao.h"
#include "parties/campos_parte.h"
#include "payables/fornecedor_conta_tela.h"
#include "payables/documento_pagar_tela.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "printing/uimprimir_dos.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/regras_receita.h"
#include "services/erros.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/ucons_plano_contas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

DeclaracaoCadastro declaracaoDespesa()
{
    DeclaracaoCadastro d = DeclaracaoDocumentoNumerado(QStringLiteral("DESPESA"), QStringLiteral("DESCRICAO"));
    d.classeConsulta = QStringLiteral("Tfrmcons_despesa");
    d.modoPesquisa = QStringLiteral("s");
    // Two characters, so the default fits both lengths that prepararTela may give the field, 2 and
    // 10.
    d.padroes = {{QStringLiteral("TIPO_DOCUMENTO"), QStringLiteral("NF")}};
    d.campos = {QStringLiteral("DATA_LANCAMENTO"), QStringLiteral("FORNECEDOR"),   QStringLiteral("EMISSAO"),
                QStringLiteral("DOCUMENTO"),       QStringLiteral("SERIE"),        QStringLiteral("TIPO_DOCUMENTO"),
                QStringLiteral("VALOR"),           QStringLiteral("CODIGO_DESCRICAO"), QStringLiteral("DESCRICAO"),
                QStringLiteral("OBSERVACAO"),      QStringLiteral("PLANO_CONTAS"), QStringLiteral("CENTRO_CUSTO"),
                QStringLiteral("SITUACAO_TITULO")};
    return d;
}

// The account of a share or of the header: an analytic account, else the
// refusal with its code, description and type.
bool contaAnaliticaDespesa(const QString& codigo, QString* descricao, bool* cadastrada = nullptr)
{
    // A short transaction of its own, so the lookup leaves trquery1, where a share may be half
    // typed, untouched.
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                   ":CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", codigo);
    q.open();
    // There are three outcomes. A code not on file gives false with no message and cadastrada
    // false; an account of another type gives false after the refusal is told; an analytic one
    // gives true. The description is filled in for both kinds of account on file.
    const bool existe = !q.isEmpty();
    const QString tipo = existe ? q.field(1).asString() : QString();
    if (descricao)
        *descricao = existe ? q.field(0).asString() : QString();
    tr.commit();
    if (cadastrada)
        *cadastrada = existe;
    if (tipo == QStringLiteral("Analítico"))
        return true;
    if (existe)
        PlanoContasAnaliticoReceber(codigo);
    return false;
}

} // namespace

Tfrmmov_despesa::Tfrmmov_despesa(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_despesa"), QStringLiteral("Despesas..."), declaracaoDespesa(), parent)
{
    // Comes first because parametro() is asked further down which of two field orders to build.
    AbrirParametrosEmpresa();
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));
    edtdata_lancamento =
        adicionarTexto(QStringLiteral("Data Lançto"), QStringLiteral("DATA_LANCAMENTO"), ui::CharCase::Normal);
    edtdata_lancamento->setEnabled(false);

    pgdespesa = new QTabWidget(this);
    pgdespesa->setObjectName(QStringLiteral("pgdespesa"));
    // Keeps the tab headings out of the focus chain, so moving on from a field does not stop on
    // them.
    pgdespesa->tabBar()->setFocusPolicy(Qt::NoFocus);
    formulario()->addRow(pgdespesa);
    tsdados = new QWidget(pgdespesa);
    tsdados->setObjectName(QStringLiteral("tsdados"));
    auto* formDados = new QFormLayout(tsdados);
    pgdespesa->addTab(tsdados, QStringLiteral(" Dados da Despesa "));
    tscentro_custo = new QWidget(pgdespesa);
    tscentro_custo->setObjectName(QStringLiteral("tscentro_custo"));
    auto* layoutRateio = new QVBoxLayout(tscentro_custo);
    pgdespesa->addTab(tscentro_custo, QStringLiteral(" Centros de Custo "));

    // From here to adicionarEm(nullptr) the added fields go into the first tab; the launch date
    // above was added before and stands outside the tabs.
    adicionarEm(formDados);
    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    fornecedor.aoSair = [this](const QVariant& c) { fornecedorSaiu(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    edtemissao = adicionarTexto(QStringLiteral("Data Entrada"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    connect(edtemissao, &ui::DataLineEdit::editingFinished, this, [this] { emissaoSaiu(); });
    edtdocumento = adicionarTexto(QStringLiteral("Nº Documento"), QStringLiteral("DOCUMENTO"));
    edtdocumento->setMaxLength(15);
    edtserie = adicionarTexto(QStringLiteral("Série"), QStringLiteral("SERIE"));
    edtserie->setMaxLength(5);
    edttipo_documento = adicionarTexto(QStringLiteral("Tipo"), QStringLiteral("TIPO_DOCUMENTO"));
    edttipo_documento->setMaxLength(10);
    juntarNaLinha(edtdocumento, edtserie);
    juntarNaLinha(edtserie, edttipo_documento);
    edtvalor = adicionarTexto(QStringLiteral("Valor"), QStringLiteral("VALOR"), ui::CharCase::Normal);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));
    edtvalor->setDisplayFormat(QStringLiteral(",0.00"));
    edtvalor->setEditFormat(QStringLiteral("0.00"));
    edtcodigo_descricao = AdicionarDescricaoPadrao(*this, 250);
    edtdescricao_despesa = adicionarTexto(QStringLiteral("Descrição da Despesa"), QStringLiteral("DESCRICAO"));
    edtdescricao_despesa->setObjectName(QStringLiteral("edtdescricao_despesa"));
    edtdescricao_despesa->setMaxLength(250);
    // A memo of several lines, typed in capitals and added to at the end;
    // two Enter keys in a row leave it.
    edtobservacao = adicionarMemo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    edtobservacao->setObjectName(QStringLiteral("edtobservacao"));
    edtobservacao->setMaximumHeight(60);
    MaiusculasDigitadas::instalar(edtobservacao);
    CursorNoFimAoEntrar(edtobservacao);
    // The column of CENTRO_CUSTO with the centre's account for expenses. The account and the
    // centre fields are both built with it, which ties the choice of one to the other.
    const QString contaDoCentro = QStringLiteral("CODIGO_PLANO_CONTA_DESPESA");
    const CampoReferencia plano = ReferenciaPlanoContasRamo(*this, QStringLiteral("Despesa"), contaDoCentro);
    const CampoReferencia centro = ReferenciaCentroCustoRamo(*this, contaDoCentro);
    // The account before the cost centre, or after it, as the company works.
    if (parametro(parsis::Coluna::MOSTRA_PC_ANTES_CC)) {
        edtplano_contas = adicionarPlanoContas(plano);
        edtcentro_custo = adicionarReferencia(centro);
    } else {
        edtcentro_custo = adicionarReferencia(centro);
        edtplano_contas = adicionarPlanoContas(plano);
    }
    // Called after either branch above, when both fields exist whatever their order.
    CodigoPlanoContasNoRamoAoDigitar(*this);
    CampoReferencia situacao;
    situacao.cadastro = cadastros::situacaoTitulo();
    situacao.coluna = QStringLiteral("SITUACAO_TITULO");
    situacao.rotulo = QStringLiteral("Situação Título");
    edtsituacao_titulo = adicionarReferencia(situacao);
    adicionarEm(nullptr);

    // The split over cost centres: each share stored and committed on its own.
    dbcentro_custo = new GradeDetalhe(*trquery1, tscentro_custo);
    dbcentro_custo->setObjectName(QStringLiteral("dbcentro_custo"));
    dbcentro_custo->perguntaExclusao = QStringLiteral("Confirma a Exclusão Permanente do Centro de Custo ?");
    auto& rateio = dbcentro_custo->dados;
    // Outer joins keep a share in the list when its centre or account has no match. The two
    // descriptions serve the display and are left out of the insert and update below.
    rateio.setSelectSql(QStringLiteral(
        "SELECT I.EMPRESA, I.NUMERO, I.SEQ, I.CENTRO_CUSTO, CC.DESCRICAO DESCRICAO_CENTRO_CUSTO, I.PLANO_CONTAS, "
        "PC.DESCRICAO DESCRICAO_PLANO_CONTAS, I.PERCENTUAL, I.VALOR FROM IT_DESPESA_CENTRO_CUSTO I "
        "LEFT OUTER JOIN CENTRO_CUSTO CC ON (CC.EMPRESA = I.EMPRESA AND CC.CADASTRO = I.CENTRO_CUSTO) "
        "LEFT OUTER JOIN PLANO_CONTAS PC ON (PC.EMPRESA = I.EMPRESA AND PC.CADASTRO = I.PLANO_CONTAS) "
        "WHERE I.EMPRESA = :EMPRESA AND I.NUMERO = :NUMERO ORDER BY I.SEQ"));
    rateio.setInsertSql(QStringLiteral(
        "INSERT INTO IT_DESPESA_CENTRO_CUSTO (EMPRESA, NUMERO, SEQ, CENTRO_CUSTO, PLANO_CONTAS, PERCENTUAL, VALOR) "
        "VALUES (:EMPRESA, :NUMERO, :SEQ, :CENTRO_CUSTO, :PLANO_CONTAS, :PERCENTUAL, :VALOR)"));
    rateio.setModifySql(QStringLiteral(
        "UPDATE IT_DESPESA_CENTRO_CUSTO SET CENTRO_CUSTO = :CENTRO_CUSTO, PLANO_CONTAS = :PLANO_CONTAS, PERCENTUAL = "
        ":PERCENTUAL, VALOR = :VALOR WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    rateio.setDeleteSql(QStringLiteral(
        "DELETE FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // A new share gets the key of the expense on screen; its SEQ is left to the moment of storing.
    rateio.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(codigoDigitado());
    };
    dbcentro_custo->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        // One more than the highest number stored for this expense, read on the transaction that
        // will store the row. With shares 1, 2 and 5 the next is 6, so gaps are not filled.
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_DESPESA_CENTRO_CUSTO WHERE EMPRESA = :EMPRESA "
                                              "AND NUMERO = :NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", codigoDigitado());
        q.open();
        return q.field(0).asInt() + 1;
    });
    // Perc. and Valor: each typed one gives the other.
    rateio.setValueSetter(QStringLiteral("PERCENTUAL"), [this](db::Field, const db::Typed& t) -> QVariant {
        // The value is worked out from the header's value as it stands on screen at this moment
        // and written straight into its field. What is returned becomes the percentage itself,
        // rounded.
        const double p = t.number();
        dbcentro_custo->dados.field(QStringLiteral("VALOR")).setDouble(ValorDoPercentualDespesa(p, ValorCampoTela(*this, QStringLiteral("VALOR"))));
        return os::roundMoney(p);
    });
    rateio.setValueSetter(QStringLiteral("VALOR"), [this](db::Field, const db::Typed& t) -> QVariant {
        // The mirror of the setter above: the typed value is kept rounded, and the percentage
        // follows from it and the header's value.
        const double v = t.number();
        dbcentro_custo->dados.field(QStringLiteral("PERCENTUAL"))
            .setDouble(PercentualDoValorDespesa(v, ValorCampoTela(*this, QStringLiteral("VALOR"))));
        return os::roundMoney(v);
    });
    rateio.setTextSetter(QStringLiteral("CENTRO_CUSTO"), [this](db::Field, const QString& texto) -> QVariant {
        // The leading zero makes an empty text read as 0, while "12" becomes "012" and still reads
        // as 12. Letters or a minus sign make the conversion fail, which also gives 0 and so
        // empties the column.
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt();
        db::Query q(*trquery1, QStringLiteral("SELECT DESCRICAO, CODIGO_PLANO_CONTA_DESPESA FROM CENTRO_CUSTO WHERE "
                                              "EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("CADASTRO", codigo);
        q.open();
        auto& dados = dbcentro_custo->dados;
        // A centre not on file is refused in the cell.
        if (codigo > 0 && q.isEmpty())
            RecusarCodigoDaColuna(*dbcentro_custo, QStringLiteral("CENTRO_CUSTO"), QString::number(codigo), false);
        // No centre: its description goes, and so does the account remembered for it, so that the
        // account of an earlier centre does not linger. The empty result leaves the column null,
        // which linhaIntocada and saiNoEnter test for.
        if (codigo <= 0) {
            dados.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setNull();
            PlanoContasSelecionado.clear();
            return {};
        }
        dados.field(QStringLiteral("DESCRICAO_CENTRO_CUSTO")).setValue(q.field(0).value());
        // The centre's expense account is remembered in the global, not written into the share's
        // own account column.
        PlanoContasSelecionado = q.field(1).asString();
        return codigo;
    });
    rateio.setTextSetter(QStringLiteral("PLANO_CONTAS"), [this](db::Field, const QString& texto) -> QVariant {
        // The lookup and the stored value both use the formatted code, not the text as typed.
        const QString codigo = FormatarPlanoContas(texto);
        QString descricao;
        auto& dados = dbcentro_custo->dados;
        bool cadastrada = false;
        const bool analitica = contaAnaliticaDespesa(codigo, &descricao, &cadastrada);
        // An account not on file is refused in the cell (a synthetic one is told why and emptied).
        if (!cadastrada && !ExtrairDigitos(texto).isEmpty())
            RecusarCodigoDaColuna(*dbcentro_custo, QStringLiteral("PLANO_CONTAS"), codigo, false);
        // Reached with an account that is not analytic or with a text without digits; both leave
        // the account and its description empty.
        if (!analitica) {
            dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setNull();
            return {};
        }
        dados.field(QStringLiteral("DESCRICAO_PLANO_CONTAS")).setString(descricao);
        return codigo;
    });
    // A share needs the number of a stored expense, so the header is stored first. The Program
    // trigger leaves out the check of the split, the log and the payment dialog, which belong to a
    // store asked for by the user.
    dbcentro_custo->aoEntrar = [this] { return gravarDespesa(ui::Trigger::Program); };
    // A new share nothing was typed into is dropped; leaving the grid stores the one being typed.
    dbcentro_custo->linhaIntocada = [](const db::RecordSet& r) {
        // PERCENTUAL needs no test, since typing it fills VALOR as well. EMPRESA and NUMERO cannot
        // tell anything, because onNewRecord fills them in each new row.
        return r.state() == db::DatasetState::Insert && r.field(QStringLiteral("CENTRO_CUSTO")).isNull()
               && r.field(QStringLiteral("PLANO_CONTAS")).isNull() && r.field(QStringLiteral("VALOR")).isNull();
    };
    dbcentro_custo->definirColunas({
        {QStringLiteral("SEQ"), QStringLiteral("Seq."), 40, {}, {}, {}, {}, true},
        {QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 80},
        {QStringLiteral("DESCRICAO_CENTRO_CUSTO"), QStringLiteral("Descrição do Centro de Custo"), 220, {}, {}, {}, {}, true},
        {QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas"), 120},
        {QStringLiteral("DESCRICAO_PLANO_CONTAS"), QStringLiteral("Descrição do Plano de Contas"), 220, {}, {}, {}, {}, true},
        {QStringLiteral("PERCENTUAL"), QStringLiteral("Perc."), 70, {}, QStringLiteral("0.00"), QStringLiteral("0.00")},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    dbcentro_custo->colunaDecimal(QStringLiteral("PERCENTUAL"));
    dbcentro_custo->colunaDecimal(QStringLiteral("VALOR"));
    // The three columns skipped are the ones declared read-only above, so the cursor stops just
    // where something can be typed.
    dbcentro_custo->colunasPuladas = {QStringLiteral("SEQ"), QStringLiteral("DESCRICAO_CENTRO_CUSTO"),
                                      QStringLiteral("DESCRICAO_PLANO_CONTAS")};
    dbcentro_custo->pularAoEntrar = true;
    dbcentro_custo->colunaSaida = QStringLiteral("PLANO_CONTAS");
    // A row without a cost centre tells that no further share is wanted, and Enter then leaves the
    // grid.
    dbcentro_custo->saiNoEnter = [this] {
        return dbcentro_custo->dados.field(QStringLiteral("CENTRO_CUSTO")).isNull();
    };
    layoutRateio->addWidget(dbcentro_custo);

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimirDespesa(); });
    // The trigger is passed on because gravarDespesa does more for a button or key than for a call
    // by the program.
    declararGravacao([this](ui::Trigger t) { return gravarDespesa(t); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirDespesa(); }, nullptr});

    // These three steps are held as replaceable functions. The two for printing are tested before
    // use; abrirCondicaoPagamento is called without a test, so it must stay set.
    abrirCondicaoPagamento = [this](const DocumentoTitulosPagar& d) { AbrirCondicaoPagamentoPagar(d, this); };
    // The number passed in is not used here; imprimirDespesa has put it into NumeroDocumento
    // before calling.
    imprimirDocumentoDespesa = [this](int) { Tfrmimprimir_dos(this).btndespesaClick(); };
    abrirOrdemPagamento = [] { AbrirFormulario(QStringLiteral("Tfrmmov_emissao_ordem_pagamento"), nullptr, true); };
    // Enter in the last field of the header goes on to the split, when the
    // company splits expenses (entering the grid stores the header).
    int n = 0;
    // Three fields with two keys each make six actions, and the counter gives each its own name,
    // enter_cabecalho_0 to enter_cabecalho_5.
    for (ui::DataCodeEdit* campo : {edtplano_contas, edtcentro_custo, edtsituacao_titulo})
        for (const int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
            declareAction(QStringLiteral("enter_cabecalho_%1").arg(n++),
                          {[this, campo](ui::Trigger) {
                               // Asked when the key is pressed, since which field comes last and
                               // whether the split tab exists depend on the company's parameters.
                               // In any other field, or without that tab, Enter just moves to the
                               // next one.
                               if (campo == ultimoCampoCabecalho()
                                   && pgdespesa->isTabVisible(pgdespesa->indexOf(tscentro_custo))) {
                                   pgdespesa->setCurrentWidget(tscentro_custo);
                                   dbcentro_custo->setFocus();
                               } else {
                                   focusNextChild();
                               }
                           },
                           nullptr, tecla, false, false, campo->codeEdit()});
    montar();
    dbcentro_custo->destinoSaida = btnGravar;
    // Stands after the declareAction calls above, so that their keys are among those handed to the
    // grid.
    dbcentro_custo->definirTeclas(keys());
}

// True means that no share is pending any more: none was being typed, it was untouched and
// dropped, or it was stored. False means that the share was refused and its change undone, and the
// caller must stop.
bool Tfrmmov_despesa::guardarParteDigitada()
{
    // The share being typed is stored before the split is checked, as leaving
    // the grid would store it; an untouched new row is dropped.
    auto& rateio = dbcentro_custo->dados;
    if (!rateio.isActive() || !rateio.isEditing())
        return true;
    if (dbcentro_custo->linhaIntocada(rateio)) {
        rateio.cancel();
        return true;
    }
    try {
        rateio.post();
        // A retaining commit makes the share permanent while the transaction goes on, so the open
        // grid can keep working on it.
        trquery1->commitRetaining();
    } catch (const std::exception& e) {
        // The failure may come from the post, with the row still in edit, or from the commit after
        // it, when the row has already left that state; hence the test. The change is undone
        // before the error is shown.
        if (rateio.isEditing())
            rateio.cancel();
        if (trquery1->isActive())
            trquery1->rollbackRetaining();
        pgdespesa->setCurrentWidget(tscentro_custo);
        TraduzirErroBanco(e);
        return false;
    }
    return true;
}

ui::DataCodeEdit* Tfrmmov_despesa::ultimoCampoCabecalho() const
{
    // isVisibleTo asks whether the field would show if its tab did, so the answer holds while the
    // other tab is in front; isVisible would then be false for all fields.
    if (edtsituacao_titulo->isVisibleTo(tsdados))
        return edtsituacao_titulo;
    const bool contaAntes = parametro(parsis::Coluna::MOSTRA_PC_ANTES_CC);
    // The centre is last only when it stands after the account. With the centre first, or hidden,
    // the account closes the header.
    if (edtcentro_custo->isVisibleTo(tsdados) && contaAntes)
        return edtcentro_custo;
    return edtplano_contas;
}

bool Tfrmmov_despesa::parametro(parsis::Coluna c) const
{
    // The parameters hold text, and "2" is the one that turns an option on; an empty or different
    // text counts as off.
    return ParsisEmpresaAtual().texto(c) == QLatin1String("2");
}

void Tfrmmov_despesa::prepararTela()
{
    // A hidden field is also disabled, and its label goes with it so that no caption is left
    // without a field.
    const auto mostrar = [this](QWidget* campo, bool visivel) {
        campo->setVisible(visivel);
        campo->setEnabled(visivel);
        if (auto* rotulo = RotuloDoCampo(campo))
            rotulo->setVisible(visivel);
    };
    mostrar(edtcentro_custo, parametro(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO));
    mostrar(edtcodigo_descricao, parametro(parsis::Coluna::USA_CAD_DESCR_RECEITA_DESPESA));
    mostrar(edtsituacao_titulo, parametro(parsis::Coluna::UTILIZA_SITUACAO_TITULO_PAGAR));
    // With the tab hidden, Enter in the last header field does not lead to the grid, and
    // reabrirRateio loads no shares.
    pgdespesa->setTabVisible(pgdespesa->indexOf(tscentro_custo), parametro(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO));
    // The titles' kind holds two characters.
    edttipo_documento->setMaxLength(parametro(parsis::Coluna::UTILIZA_TIPO_DOC_DESPESAS) ? 2 : 10);
    // Follows the same parameter that gravarDespesa uses to demand a cost centre, so the mark and
    // the check agree.
    if (parametro(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO))
        marcarObrigatorio(edtcentro_custo);
    for (QWidget* w : {static_cast<QWidget*>(edtfornecedor), static_cast<QWidget*>(edtvalor),
                       static_cast<QWidget*>(edttipo_documento), static_cast<QWidget*>(edtdescricao_despesa),
                       static_cast<QWidget*>(edtplano_contas)})
        marcarObrigatorio(w);
}

// Runs for each record shown. The old armazenada_ is dropped first, so a new expense has none; for
// an existing one it is read again and stands for the stored state this station has seen.
void Tfrmmov_despesa::registroCarregado()
{
    armazenada_.reset();
    RamoCentroCustoDoRegistro(*this, QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"));
    if (query1->state() == db::DatasetState::Insert) {
        PrepararLancamentoNovo(*this);
    } else {
        db::Transaction tr(dm->Interbase);
        armazenada_ = LerDespesa(tr, codigoDigitado());
        tr.commit();
    }
    // Only a new record brings the data tab to the front. When entering the grid stores the
    // header, the reload finds an existing record and the split tab stays where the user is
    // working.
    if (pgdespesa->currentWidget() != tsdados && query1->state() == db::DatasetState::Insert)
        pgdespesa->setCurrentWidget(tsdados);
    reabrirRateio();
}

void Tfrmmov_despesa::reabrirRateio()
{
    dbcentro_custo->reabrir([this](db::Query& q) {
        q.setInt("EMPRESA", EmpresaAtual);
        // A company that does not split gets -1, which matches no expense, since gravarDespesa
        // refuses numbers of zero or less. The grid is then open but empty.
        q.setInt("NUMERO", parametro(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO) ? codigoDigitado() : -1);
    });
}

// Collects the header from the row being edited. gravarDespesa calls it after its own checks, so
// the issue date is known to be valid by then.
Despesa Tfrmmov_despesa::despesaDaTela() const
{
    Despesa d;
    d.numero = codigoDigitado();
    d.fornecedor = InteiroCampoTela(*this, QStringLiteral("FORNECEDOR"));
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    d.emissao = emissao.asDate();
    d.valor = ValorCampoTela(*this, QStringLiteral("VALOR"));
    // Put in capitals here as well, so the stored text does not depend on how it got into the
    // field.
    d.descricao = query1->field(QStringLiteral("DESCRICAO")).asString().toUpper();
    d.observacao = query1->field(QStringLiteral("OBSERVACAO")).asString().toUpper();
    d.planoContas = query1->field(QStringLiteral("PLANO_CONTAS")).asString();
    d.documento = query1->field(QStringLiteral("DOCUMENTO")).asString();
    d.tipoDocumento = query1->field(QStringLiteral("TIPO_DOCUMENTO")).asString();
    d.serie = query1->field(QStringLiteral("SERIE")).asString();
    d.centroCusto = InteiroCampoTela(*this, QStringLiteral("CENTRO_CUSTO"));
    const db::Field lancamento = query1->field(QStringLiteral("DATA_LANCAMENTO"));
    // An expense without a launch date takes the station's current day.
    d.dataLancamento = lancamento.isNull() ? HojeEstacao() : lancamento.asDate();
    d.codigoDescricao = InteiroCampoTela(*this, QStringLiteral("CODIGO_DESCRICAO"));
    d.situacaoTitulo = InteiroCampoTela(*this, QStringLiteral("SITUACAO_TITULO"));
    return d;
}

void Tfrmmov_despesa::emissaoSaiu()
{
    ConferirEmissaoNoPeriodo(*this, edtemissao);
}

void Tfrmmov_despesa::fornecedorSaiu(const QVariant& codigo)
{
    AplicarContaDoFornecedor(*this, edtplano_contas, codigo);
}

void Tfrmmov_despesa::prepararRamoPlanoContas()
{
    PrepararRamoCentroCusto(*this, QStringLiteral("CODIGO_PLANO_CONTA_DESPESA"));
}

// True when the expense was stored, false when something was refused. The checks run from the
// cheap ones on the screen to those that need the database, and the first refusal ends the method
// with the focus on its field.
bool Tfrmmov_despesa::gravarDespesa(ui::Trigger origem)
{
    if (!IniciarGravacaoTela(*this))
        return false;
    // Tells a store asked for by the user from the one made on entering the split grid.
    const bool botao = origem == ui::Trigger::Button || origem == ui::Trigger::Key;
    // The data tab must come to the front before the focus is set, because a field on a hidden
    // page cannot take it.
    const auto recusar = [this](QWidget* campo) {
        pgdespesa->setCurrentWidget(tsdados);
        FocarNaPagina(campo);
        return false;
    };
    // The Obrigatorio checks answer true when the value is missing, so true leads to the refusal
    // here; PlanoContasLancavel further down works the other way round.
    if (CodigoObrigatorioTela(*this, QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor da Despesa")))
        return recusar(edtfornecedor);
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Emissão da Despesa não Informada ou Inválida. Verifique..."));
        return recusar(edtemissao);
    }
    // A negative value is caught first so that it gets its own message instead of the one for a
    // missing value.
    if (ValorCampoTela(*this, QStringLiteral("VALOR")) < 0) {
        MensagemAtencao(QStringLiteral("Valor da Despesa não pode ser negativo. Verifique..."));
        return recusar(edtvalor);
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor da Despesa"), ValorCampoTela(*this, QStringLiteral("VALOR"))))
        return recusar(edtvalor);
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("TIPO_DOCUMENTO")).asString().trimmed(),
                              QStringLiteral("Tipo do Documento da Despesa")))
        return recusar(edttipo_documento);
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("DESCRICAO")).asString().trimmed(),
                              QStringLiteral("Descrição da Despesa")))
        return recusar(edtdescricao_despesa);
    if (parametro(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO)
        && CodigoObrigatorioTela(*this, QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro de Custo")))
        return recusar(edtcentro_custo);
    if (!PlanoContasLancavel(query1->field(QStringLiteral("PLANO_CONTAS")).asString(), QStringLiteral("Plano de Contas")))
        return recusar(edtplano_contas);
    if (codigoDigitado() <= 0)
        return false;
    // The share still being typed has to be committed before ConferirRateioDespesa reads the
    // split, or it would be missing from the sum. It comes after the header checks, so a refused
    // header leaves the share in edit.
    if (botao && !guardarParteDigitada())
        return false;

    PedidoDespesa p;
    p.despesa = despesaDaTela();
    // Decided by whether the record is stored, so the second store of one expense, after the grid
    // was entered, counts as a change and not as new.
    p.novo = !RegistroArmazenadoTela(*this);
    p.numeroAutomatico = ModoCadastro == 1;
    // The expense as it was at load, not as it is now on screen; it is empty for a new one.
    p.armazenada = armazenada_;
    p.botao = botao;
    const ParametrosDespesa par = ParametrosDespesaEmpresa();
    // The split is checked for the user's own store alone. On entering the grid the shares are yet
    // to be typed and could not add up.
    const bool rateio = botao && parametro(parsis::Coluna::USA_CENTRO_CUSTO_MULTIPLO);
    ResultadoDespesa r;
    const bool ok = OperarPagar(
        [&](db::Transaction& tr) {
            // The number is taken from the result from here on, as an automatic one may differ
            // from what the screen showed.
            r = GravarDespesa(tr, p, par);
            if (rateio)
                ConferirRateioDespesa(tr, r.numero, p.despesa.valor);
        },
        [&](const ErroPagar& e) {
            // Changed by another station since it was shown: the stored row comes back.
            if (p.armazenada && e.mensagem() == MensagemDespesaAlterada(p.armazenada->numero)) {
                // The edit is cancelled before loading, so what was typed here gives way to the
                // other station's data.
                CancelarEdicaoTela(*this);
                carregar(p.armazenada->numero);
                return;
            }
            if (e.mensagem() == MensagemRateioDespesa) {
                pgdespesa->setCurrentWidget(tscentro_custo);
                return;
            }
            pgdespesa->setCurrentWidget(tsdados);
            // The field is chosen by words in the message, tried in this order: a text with both
            // "Fornecedor" and "Valor" goes to the supplier, and one with neither goes to the
            // document number. Rewording those messages can therefore move the focus.
            FocarNaPagina(e.mensagem().contains(QStringLiteral("Fornecedor")) ? static_cast<QWidget*>(edtfornecedor)
                          : e.mensagem().contains(QStringLiteral("Valor"))    ? static_cast<QWidget*>(edtvalor)
                                                                               : static_cast<QWidget*>(edtdocumento));
        });
    if (!ok)
        return false;
    // GravarDespesa has stored the data through its own request, so the screen's pending row is
    // dropped and the stored one loaded in its place.
    CancelarEdicaoTela(*this);
    carregar(r.numero);
    // A store made on entering the grid ends here; true lets the user go on to the shares with the
    // expense still on screen.
    if (!botao)
        return true;
    // Must come before limpar(), since the supplier's name is taken from the screen.
    GravarLogLancamento(QStringLiteral("%1 ( %2 )").arg(p.despesa.descricao).arg(r.numero), p.novo,
                        edtfornecedor->descriptionText(), p.despesa.fornecedor);
    {
        // The inner block ends this object's life right after the dialog, before the screen is
        // cleared.
        RestaurarTelaAtiva restaurar{windowTitle()};
        abrirCondicaoPagamento(r.documento);
    }
    limpar();
    return true;
}

// Supplies the steps that are particular to an expense; ExcluirDocumentoPagarTela runs them. The
// functions hold par by reference, so they must not be kept beyond this call.
void Tfrmmov_despesa::excluirDespesa()
{
    const ParametrosDespesa par = ParametrosDespesaEmpresa();
    ExclusaoDocumentoPagarTela e;
    // No value means that the expense is not on file, which is different from a situation that
    // allows or forbids the deletion.
    e.situacao = [&par](db::Transaction& tr, int numero) -> std::optional<SituacaoExclusaoPagar> {
        if (!LerDespesa(tr, numero))
            return std::nullopt;
        return SituacaoExclusaoDespesa(tr, numero, par);
    };
    e.excluir = [&par](db::Transaction& tr, int numero) { return ExcluirDespesa(tr, numero, par); };
    e.titulos = [&par](db::Transaction& tr, int numero) -> QList<ChaveTituloPagar> {
        // The titles are found from the stored expense, read on the same transaction, and not from
        // what may have been changed on screen. An expense that is gone gives an empty list.
        const auto d = LerDespesa(tr, numero);
        return d ? TitulosDespesa(tr, PrepararDocumentoTitulos(*d, par, d->fornecedor)) : QList<ChaveTituloPagar>();
    };
    e.perguntaPagos = QStringLiteral("Essa Despesa possui Títulos que já foram Pagos Parcialmente ou Integralmente.\r"
                                     "Confirma a exclusão permanente da Despesa com os Títulos e seus Pagamentos ?");
    e.mostrarNumero = [this] { pgdespesa->setCurrentWidget(tsdados); };
    ExcluirDocumentoPagarTela(*this, edtnumero, e);
}

void Tfrmmov_despesa::imprimirDespesa()
{
    // Read before the edit is cancelled, because cancelling may change what the screen holds.
    const int numero = codigoDigitado();
    CancelarEdicaoTela(*this);
    bool existe = false;
    {
        // The transaction is closed before any question is shown, so it does not stay open while
        // the user decides.
        db::Transaction tr(dm->Interbase);
        existe = LerDespesa(tr, numero).has_value();
        tr.commit();
    }
    if (!DocumentoAImprimirDefinido(*this, existe))
        return;
    // Set before either printout, as the number reaches the printing code through this global.
    NumeroDocumento = numero;
    if (Confirmar(QStringLiteral("Desejas Imprimir a Despesa?")) && imprimirDocumentoDespesa)
        imprimirDocumentoDespesa(numero);
    // A separate question: declining to print the expense still leads here when the company uses
    // payment orders.
    if (parametro(parsis::Coluna::UTILIZA_ORDEM_PAGAMENTO)
        && Confirmar(QStringLiteral("Desejas Imprimir a Ordem de Pagamento?")) && abrirOrdemPagamento) {
        RestaurarTelaAtiva restaurar{windowTitle()};
        abrirOrdemPagamento();
    }
}
