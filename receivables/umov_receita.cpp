#include "receivables/umov_receita.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "services/mensagem_programas.h"
#include "frames/usenha.h"
#include "parties/campos_parte.h"
#include "printing/uimprimir_dos_cliente.h"
#include "printing/uimprimir_dos.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/ucons_plano_contas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>

namespace {

DeclaracaoCadastro declaracaoReceita()
{
    DeclaracaoCadastro d = DeclaracaoDocumentoNumerado(QStringLiteral("RECEITA"), QStringLiteral("DESCRICAO"));
    d.classeConsulta = QStringLiteral("Tfrmcons_receita");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_RECEITA");
    d.campos = {QStringLiteral("DATA_LANCAMENTO"), QStringLiteral("EMISSAO"),        QStringLiteral("VALOR"),
                QStringLiteral("CODIGO_DESCRICAO"), QStringLiteral("DESCRICAO"),     QStringLiteral("CLIENTE"),
                QStringLiteral("REPRESENTANTE"),   QStringLiteral("COMISSAO"),       QStringLiteral("INSTRUCAO_COBRANCA"),
                QStringLiteral("SITUACAO_TITULO"), QStringLiteral("CENTRO_CUSTO"),   QStringLiteral("PLANO_CONTAS"),
                QStringLiteral("OBSERVACAO")};
    return d;
}

QString textoParsisReceita(parsis::Coluna c) { return ParsisEmpresaAtual().texto(c); }

} // namespace

Tfrmmov_receita::Tfrmmov_receita(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_receita"), QStringLiteral("Lançamento das Receitas..."),
                       declaracaoReceita(), parent)
{
    PrepararNumeroDocumentoTela(*this, edtnumero, false);

    edtdata_lancamento =
        adicionarTexto(QStringLiteral("Data Lançto"), QStringLiteral("DATA_LANCAMENTO"), ui::CharCase::Normal);
    edtdata_lancamento->setEnabled(false);
    edtemissao = adicionarTexto(QStringLiteral("Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    connect(edtemissao, &ui::DataLineEdit::editingFinished, this, [this] { emissaoSaiu(); });
    edtvalor = adicionarTexto(QStringLiteral("Valor"), QStringLiteral("VALOR"), ui::CharCase::Normal);
    edtvalor->setObjectName(QStringLiteral("edtvalor"));

    edtcodigo_descricao = AdicionarDescricaoPadrao(*this, 50);
    edtdescricao = adicionarTexto(QStringLiteral("Descrição da Receita"), QStringLiteral("DESCRICAO"));
    edtdescricao->setObjectName(QStringLiteral("edtdescricao"));

    edtcliente = adicionarReferencia(
        ReferenciaClienteDocumento([this](const QVariant& c) { clienteSaiu(c); }));
    CampoReferencia representante = ReferenciaCodigoTela(
        cadastros::representanteVenda(), QStringLiteral("REPRESENTANTE"), QStringLiteral("Representante"));
    representante.aoSair = [this](const QVariant& c) { representanteSaiu(c); };
    edtrepresentante = adicionarReferencia(representante);
    edtcomissao = adicionarTexto(QStringLiteral("% Comissão"), QStringLiteral("COMISSAO"), ui::CharCase::Normal);
    edtinstrucao_cobranca = adicionarReferencia(ReferenciaCodigoTela(
        cadastros::instrucaoCobranca(), QStringLiteral("INSTRUCAO_COBRANCA"), QStringLiteral("Instrução")));
    edtsituacao_titulo = adicionarReferencia(ReferenciaCodigoTela(
        cadastros::situacaoTitulo(), QStringLiteral("SITUACAO_TITULO"), QStringLiteral("Situação Título")));
    const QString contaDoCentro = QStringLiteral("CODIGO_PLANO_CONTA_RECEITA");
    edtcentro_custo = adicionarReferencia(ReferenciaCentroCustoRamo(*this, contaDoCentro));
    edtplano_contas = adicionarPlanoContas(ReferenciaPlanoContasRamo(*this, QStringLiteral("Receita"), contaDoCentro));
    CodigoPlanoContasNoRamoAoDigitar(*this);
    edtobservacao = adicionarTexto(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { imprimirReceita(); });
    declararGravacao([this](ui::Trigger t) { return gravarReceita(t); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirReceita(); }, nullptr});

    abrirCondicaoPagamento = [this](const DocumentoTitulos& d) {
        Tfrmmov_contas_receber_condicao_pagamento condicao(d, this);
        ui::dialogService().execDialog(condicao);
    };
    imprimirDocumentoReceita = [this](int, int) { Tfrmimprimir_dos(this).btnreceitaClick(); };
    imprimirDuplicatasReceita = [this](int, int) { Tfrmimprimir_dos_cliente(this).btnduplicataClick(); };
    imprimirBoletosReceita = [this](int, int) { Tfrmimprimir_dos_cliente(this).btnboletoClick(); };
    montar();
}

void Tfrmmov_receita::prepararTela()
{
    const bool centro = textoParsisReceita(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO) == QLatin1String("2");
    edtcentro_custo->setVisible(centro);
    if (auto* rotulo = formulario()->labelForField(edtcentro_custo))
        rotulo->setVisible(centro);
    const bool descricao = textoParsisReceita(parsis::Coluna::USA_CAD_DESCR_RECEITA_DESPESA) == QLatin1String("2");
    edtcodigo_descricao->setVisible(descricao);
    edtcodigo_descricao->setEnabled(descricao);
    if (auto* rotulo = formulario()->labelForField(edtcodigo_descricao))
        rotulo->setVisible(descricao);
}

void Tfrmmov_receita::registroCarregado()
{
    armazenada_.reset();
    RamoCentroCustoDoRegistro(*this, QStringLiteral("CODIGO_PLANO_CONTA_RECEITA"));
    if (query1->state() == db::DatasetState::Insert) {
        PrepararLancamentoNovo(*this);
    } else {
        db::Transaction tr(dm->Interbase);
        armazenada_ = LerReceitaGravada(tr, codigoDigitado());
        tr.commit();
    }
    lastCliente_ = InteiroCampoTela(*this, QStringLiteral("CLIENTE"));
    lastRepresentante_ = InteiroCampoTela(*this, QStringLiteral("REPRESENTANTE"));
    lastValor_ = ValorCampoTela(*this, QStringLiteral("VALOR"));
    representanteGravado_ = query1->state() == db::DatasetState::Insert ? 0 : lastRepresentante_;
    comissaoGravada_ = ValorCampoTela(*this, QStringLiteral("COMISSAO"));
}

void Tfrmmov_receita::emissaoSaiu()
{
    ConferirEmissaoNoPeriodo(*this, edtemissao);
}

bool Tfrmmov_receita::clienteSaiu(const QVariant& codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT C.NOME, C.INATIVO, C.VENDEDOR, C.PLANO_CONTAS, RV.COMISSAO FROM CLIENTE C "
                                   "LEFT JOIN REPRESENTANTE_VENDA RV ON RV.EMPRESA = C.EMPRESA AND RV.CADASTRO = "
                                   "C.VENDEDOR WHERE C.EMPRESA = :EMPRESA AND C.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.toInt());
    q.open();
    const auto [existe, inativo] = ConferirClienteLido(q, codigo.toInt());
    if (!query1->isEditing())
        query1->edit();
    if (!existe || inativo) {
        for (const char* c : {"CLIENTE", "REPRESENTANTE", "PLANO_CONTAS"})
            query1->field(QLatin1String(c)).setNull();
        query1->field(QStringLiteral("COMISSAO")).setDouble(0);
        // The representative typed next is a change: it brings its percentage;
        // so is the customer typed next, the stored one too.
        lastRepresentante_ = 0;
        lastCliente_ = 0;
    } else if (codigo.toInt() != lastCliente_) {
        query1->field(QStringLiteral("REPRESENTANTE")).setValue(q.field("VENDEDOR").value());
        query1->field(QStringLiteral("COMISSAO")).setDouble(q.field("COMISSAO").asDouble());
        query1->field(QStringLiteral("PLANO_CONTAS")).setValue(q.field("PLANO_CONTAS").value());
        lastRepresentante_ = q.field("VENDEDOR").asInt();
    }
    tr.commit();
    dsquery->reload();
    if (inativo)
        FocarNaPagina(edtcliente);
    return existe && !inativo;
}

void Tfrmmov_receita::representanteSaiu(const QVariant& codigo)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                   ":CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.toInt());
    q.open();
    if (!query1->isEditing())
        query1->edit();
    if (codigo.toInt() <= 0 || q.isEmpty()) {
        query1->field(QStringLiteral("REPRESENTANTE")).setNull();
        query1->field(QStringLiteral("COMISSAO")).setDouble(0);
        // The representative typed next is a change: it brings its percentage.
        lastRepresentante_ = 0;
    } else if (codigo.toInt() != lastRepresentante_) {
        // A percentage edited by hand stays while the representative does;
        // the revenue's own representative back takes back its percentage.
        query1->field(QStringLiteral("COMISSAO"))
            .setDouble(codigo.toInt() == representanteGravado_ ? comissaoGravada_ : q.field(0).asDouble());
        lastRepresentante_ = codigo.toInt();
    }
    tr.commit();
    dsquery->reload();
}

void Tfrmmov_receita::prepararRamoPlanoContas()
{
    PrepararRamoCentroCusto(*this, QStringLiteral("CODIGO_PLANO_CONTA_RECEITA"));
}

bool Tfrmmov_receita::gravarReceita(ui::Trigger origem)
{
    if (!IniciarGravacaoTela(*this))
        return false;
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão da Receita não Informado ou Inválido. Verifique..."));
        FocarNaPagina(edtemissao);
        return false;
    }
    if (CampoValorObrigatorio(QStringLiteral("Valor da Receita"), ValorCampoTela(*this, QStringLiteral("VALOR")))) {
        FocarNaPagina(edtvalor);
        return false;
    }
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("DESCRICAO")).asString().trimmed(),
                              QStringLiteral("Descrição da Receita"))) {
        FocarNaPagina(edtdescricao);
        return false;
    }
    const bool usaCentro = textoParsisReceita(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO) == QLatin1String("2");
    if (!CodigosExigidosTela(*this, {{"CLIENTE", "Cliente da Receita", edtcliente},
                                     {"REPRESENTANTE", "Representante da Receita", edtrepresentante},
                                     {"INSTRUCAO_COBRANCA", "Instrução de Cobrança", edtinstrucao_cobranca},
                                     {"SITUACAO_TITULO", "Situação do Título", edtsituacao_titulo},
                                     {"CENTRO_CUSTO", "Centro de Custo", usaCentro ? edtcentro_custo : nullptr}}))
        return false;
    const QString planoContas = query1->field(QStringLiteral("PLANO_CONTAS")).asString();
    if (!PlanoContasLancavel(planoContas, QStringLiteral("Plano de Contas da Receita"))) {
        FocarNaPagina(edtplano_contas);
        return false;
    }
    PedidoReceita p;
    {
        db::Transaction tr(dm->Interbase);
        db::Query r(tr, QStringLiteral("SELECT TIPO_COMISSAO FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA AND "
                                       "CADASTRO = :CADASTRO"));
        r.setInt("EMPRESA", EmpresaAtual);
        r.setInt("CADASTRO", InteiroCampoTela(*this, QStringLiteral("REPRESENTANTE")));
        r.open();
        p.tipoComissao = r.isEmpty() || r.field(0).isNull() ? QString() : r.field(0).asString();
        tr.commit();
    }
    if (codigoDigitado() <= 0)
        return false;
    p.novo = !RegistroArmazenadoTela(*this);
    p.numeroAutomatico = ModoCadastro == 1;
    p.numero = codigoDigitado();
    p.armazenada = armazenada_;
    p.lastCliente = lastCliente_;
    p.lastValor = lastValor_;
    const db::Field lancamento = query1->field(QStringLiteral("DATA_LANCAMENTO"));
    p.dataLancamento = lancamento.isNull() ? HojeEstacao() : lancamento.asDate();
    p.emissao = emissao.asDate();
    p.valor = ValorCampoTela(*this, QStringLiteral("VALOR"));
    p.codigoDescricao = InteiroCampoTela(*this, QStringLiteral("CODIGO_DESCRICAO"));
    p.descricao = query1->field(QStringLiteral("DESCRICAO")).asString();
    p.cliente = InteiroCampoTela(*this, QStringLiteral("CLIENTE"));
    p.representante = InteiroCampoTela(*this, QStringLiteral("REPRESENTANTE"));
    p.comissao = ValorCampoTela(*this, QStringLiteral("COMISSAO"));
    p.instrucaoCobranca = InteiroCampoTela(*this, QStringLiteral("INSTRUCAO_COBRANCA"));
    p.situacaoTitulo = InteiroCampoTela(*this, QStringLiteral("SITUACAO_TITULO"));
    p.centroCusto = InteiroCampoTela(*this, QStringLiteral("CENTRO_CUSTO"));
    p.planoContas = planoContas;
    p.observacao = query1->field(QStringLiteral("OBSERVACAO")).asString();
    const auto gravado = OperarReceber([&](db::Transaction& tr) { return GravarReceita(tr, p); },
                                       [this, &p](const ErroReceber& e) {
                                           // Changed by another station since it was shown: the stored row comes back.
                                           if (p.armazenada && e.mensagem() == MensagemReceitaAlterada(p.numero)) {
                                               CancelarEdicaoTela(*this);
                                               carregar(p.numero);
                                               return;
                                           }
                                           FocarNaPagina(e.mensagem().contains(QStringLiteral("Cliente"))
                                                             ? static_cast<QWidget*>(edtcliente)
                                                         : e.mensagem().contains(QStringLiteral("Valor"))
                                                             ? static_cast<QWidget*>(edtvalor)
                                                             : static_cast<QWidget*>(edtrepresentante));
                                       });
    if (!gravado)
        return false;
    const int numero = gravado->item;
    ClienteAtual = p.cliente;
    GravarLogLancamento(QStringLiteral("%1 ( %2 )").arg(p.descricao.toUpper()).arg(numero), p.novo,
                        edtcliente->descriptionText(), p.cliente);
    {
        // What this save stored is what the next one compares with.
        db::Transaction tr(dm->Interbase);
        armazenada_ = LerReceitaGravada(tr, numero);
        tr.commit();
    }
    lastCliente_ = p.cliente;
    lastValor_ = p.valor;
    lastRepresentante_ = p.representante;
    representanteGravado_ = p.representante;
    comissaoGravada_ = p.comissao;

    DocumentoTitulos d = DocumentoTitulosNumerado(DocumentoReceita, p.cliente, numero, p.valor, p.emissao);
    d.representante = p.representante;
    d.centroCusto = p.centroCusto;
    d.planoContas = p.planoContas;
    d.situacaoTitulo = p.situacaoTitulo;
    d.instrucaoCobranca = p.instrucaoCobranca;
    d.referencia = ReferenciaReceita(numero, p.descricao.toUpper());
    d.observacao = p.observacao.toUpper();
    d.tipoComissao = p.tipoComissao;
    d.comissao = p.comissao;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        abrirCondicaoPagamento(d);
    }
    CancelarEdicaoTela(*this);
    carregar(numero);
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key) {
        imprimirReceita();
        limpar();
    }
    return true;
}

void Tfrmmov_receita::excluirReceita()
{
    const auto aExcluir = NumeroDocumentoAExcluir(*this);
    if (!aExcluir)
        return;
    const int numero = *aExcluir;
    int cliente = 0;
    QString descricao;
    QString recusa;
    int pagamentos = 0;
    if (!LerDocumentoAExcluir(
            QStringLiteral("SELECT CLIENTE, DESCRICAO FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"),
            numero, edtnumero, [&](db::Transaction& tr, const db::Query& q) {
                cliente = q.field(0).asInt();
                descricao = q.field(1).asString();
                recusa = RecusaExclusaoReceita(tr, cliente, numero);
                pagamentos = QuantidadePagamentosReceita(tr, cliente, numero);
            }))
        return;
    TipoDocumento = DocumentoReceita;
    ClienteAtual = cliente;
    NumeroDocumento = numero;
    SerieDocumento = QStringLiteral("1");
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        return;
    }
    const bool confirmou = ConfirmarExclusaoDocumento(
        pagamentos != 0, QStringLiteral("Essa Receita possui Títulos que já foram Pagos Parcialmente ou Integralmente.\r"
                                        "Confirma a exclusão permanente da Receita com os Títulos e seus Pagamentos ?"));
    if (!confirmou) {
        limpar();
        return;
    }
    const QString nome = edtcliente->descriptionText();
    const auto r = OperarReceber([&](db::Transaction& tr) { return ExcluirReceita(tr, numero, pagamentos); });
    if (r) {
        GravarLogsReceber(*r);
        GravarLogSistema(UsuarioAtual, TelaAtual, QStringLiteral("%1 ( %2 )").arg(descricao).arg(numero),
                         QStringLiteral("Exclusão"), QStringLiteral("%1 ( %2 )").arg(nome).arg(cliente));
    }
    limpar();
}

void Tfrmmov_receita::imprimirReceita()
{
    const int numero = codigoDigitado();
    CancelarEdicaoTela(*this);
    int cliente = 0;
    bool existe = false;
    {
        db::Transaction tr(dm->Interbase);
        db::Query q(tr, QStringLiteral("SELECT CLIENTE FROM RECEITA WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt("EMPRESA", EmpresaAtual);
        q.setInt("NUMERO", numero);
        q.open();
        existe = !q.isEmpty();
        cliente = existe && !q.field(0).isNull() ? q.field(0).asInt() : 0;
        tr.commit();
    }
    if (!DocumentoAImprimirDefinido(*this, existe))
        return;
    TipoDocumento = DocumentoReceita;
    ClienteAtual = cliente;
    NumeroDocumento = numero;
    SerieDocumento = QStringLiteral("1");
    if (Confirmar(QStringLiteral("Desejas Imprimir a Receita ? ")) && imprimirDocumentoReceita)
        imprimirDocumentoReceita(numero, cliente);
    if (textoParsisReceita(parsis::Coluna::USA_DUPLICATA) == QLatin1String("2")
        && Confirmar(QStringLiteral("Desejas Imprimir os Duplicatas ? ")))
        imprimirDuplicatasReceita(numero, cliente);
    if (textoParsisReceita(parsis::Coluna::USA_BOLETO) == QLatin1String("2")
        && Confirmar(QStringLiteral("Desejas Imprimir os Boletos ? ")))
        imprimirBoletosReceita(numero, cliente);
}
