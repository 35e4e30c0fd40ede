/*
 * Runs the entry screen for EBCT shipments and the lookup list that goes with it. The recipient
 * kind held in TIPO steers the screen: it picks the labels, the register searched and the name
 * copied into the record. Loading a stored shipment keeps a snapshot of it, which goes along with
 * the screen values when saving so that a change made elsewhere can be noticed. A successful save
 * reloads the record, fills the global document keys and opens the payment condition; printing and
 * clearing follow if the save came from the button or its key. Deleting and printing work from the
 * stored row, not from what is typed.
 */
#include "transport/umov_ebct.h"
#include "printing/umov_emissao_etiqueta_envelope.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "payables/fornecedor_conta_tela.h"
#include "payables/documento_pagar_tela.h"
#include "payables/operacao_pagar.h"
#include "payables/umov_contas_pagar_condicao_pagamento.h"
#include "printing/uimprimir_dos.h"
#include "receivables/documento_receber_tela.h"
#include "receivables/regras_receita.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "treasury/ucons_plano_contas.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Declares the table, its lookup and the fields the screen edits. A new record starts with TIPO as
// "Cliente", the same kind the other functions here fall back to when TIPO is empty.
DeclaracaoCadastro declaracaoEbct()
{
    DeclaracaoCadastro d = DeclaracaoDocumentoNumerado(QStringLiteral("EBCT"), QStringLiteral("NOME_CLIENTE"));
    d.classeConsulta = QStringLiteral("Tfrmcons_ebct");
    d.indiceNome = QStringLiteral("IDXNOME_CLIENTE_EBCT");
    d.modoPesquisa = QStringLiteral("n");
    d.textoPesquisaDescricao = false;
    d.padroes = {{QStringLiteral("TIPO"), QStringLiteral("Cliente")}};
    d.campos = {QStringLiteral("EMISSAO"),     QStringLiteral("TIPO"),        QStringLiteral("CLIENTE"),
                QStringLiteral("NOME_CLIENTE"), QStringLiteral("NUMERO_EBCT"), QStringLiteral("TIPO_SEDEX"),
                QStringLiteral("TOTAL"),        QStringLiteral("FORNECEDOR"),  QStringLiteral("CENTRO_CUSTO"),
                QStringLiteral("PLANO_CONTAS")};
    return d;
}

// Both members point to string literals, so returning the struct by value leaves nothing to free.
// The text is UTF-8 and has to be read with fromUtf8 because of the accents.
struct RotulosDestinatario {
    const char* codigo;
    const char* nome;
};
// An empty or unknown kind gets the customer labels. cadastroDestinatario makes the same choice
// with the same strings, so a new kind must be added in both or the label and the register
// searched will disagree.
RotulosDestinatario rotulosDestinatario(const QString& tipo)
{
    if (tipo == QLatin1String("Fornecedor"))
        return {"Fornecedor", "Razão Social / Nome do Fornecedor"};
    if (tipo == QLatin1String("Transportadora"))
        return {"Transportadora", "Razão Social / Nome da Transportadora"};
    if (tipo == QLatin1String("Representante"))
        return {"Representante", "Razão Social / Nome do Representante"};
    return {"Cliente", "Razão Social / Nome do Cliente"};
}

} // namespace

// Builds the fields in the order they appear, then wires the save, delete and print actions, and
// calls montar() last, once all of them have been declared.
Tfrmmov_ebct::Tfrmmov_ebct(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_ebct"), QStringLiteral("Emissão do EBCT..."), declaracaoEbct(), parent)
{
    AbrirParametrosEmpresa();
    edtnumero = edtCadastro;
    lbCadastro->setText(QStringLiteral("Número"));

    rgtipo = new ui::DataRadioGroup(QStringLiteral("  Selecione o Tipo de Pessoa  "), this);
    rgtipo->setObjectName(QStringLiteral("rgtipo"));
    rgtipo->setTextItems(TiposDestinatarioEbct);
    rgtipo->bind(dsquery, QStringLiteral("TIPO"));
    // The four kinds side by side.
    delete rgtipo->layout();
    // A Qt widget holds one layout at a time, so the group's own layout has to be deleted before
    // this one can be installed. Deleting a layout leaves its buttons alive, and they are added
    // again here.
    auto* tipos = new QHBoxLayout(rgtipo);
    for (int i = 0; i < rgtipo->count(); ++i)
        tipos->addWidget(rgtipo->button(i));
    tipos->addStretch(1);
    formulario()->addRow(rgtipo);
    connect(rgtipo, &ui::DataRadioGroup::changedByUser, this, [this] { tipoAlterado(); });

    CampoReferencia fornecedor;
    fornecedor.cadastro = cadastros::fornecedor();
    fornecedor.coluna = QStringLiteral("FORNECEDOR");
    fornecedor.rotulo = QStringLiteral("Fornecedor");
    // Leaving the field and picking from the lookup lead to the same method, so the supplier's
    // account is applied whichever way the code was entered.
    fornecedor.aoSair = [this](const QVariant& c) { fornecedorSaiu(c); };
    fornecedor.aoEscolher = [this](const QVariant& c) { fornecedorSaiu(c); };
    edtfornecedor = adicionarReferencia(fornecedor);
    edtfornecedor->descriptionEdit()->setToolTip(QStringLiteral("Razão Social / Nome do Fornecedor"));

    // The recipient: its register follows the kind chosen; the name is copied
    // and may be changed.
    edtcliente = new ui::DataCodeEdit(this);
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    edtcliente->bind(dsquery, QStringLiteral("CLIENTE"));
    // The built-in description is hidden because the name has its own editable field, bound to
    // NOME_CLIENTE.
    edtcliente->descriptionEdit()->hide();
    edtcliente->setMaximumWidth(160);
    edtcliente->setLookup([this](ui::Trigger) { pesquisarCliente(); });
    // The register is worked out when the user asks for it, not when the screen is built, so it
    // follows the kind selected at that moment.
    edtcliente->setOpenRegistration([this] {
        RestaurarTelaAtiva restaurar{windowTitle()};
        AbrirFormulario(cadastroDestinatario().classeCadastro, nullptr, true);
        TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_ebct"));
    });
    connect(edtcliente, &ui::DataCodeEdit::left, this, [this] { clienteSaiu(); });
    lbcliente = new QLabel(QStringLiteral("Cliente"), this);
    lbcliente->setBuddy(edtcliente->codeEdit());
    formulario()->addRow(lbcliente, edtcliente);
    edtnome_cliente = adicionarTexto(QStringLiteral("Razão Social / Nome do Cliente"), QStringLiteral("NOME_CLIENTE"));
    edtnome_cliente->setObjectName(QStringLiteral("edtnome_cliente"));
    // The same limit of 70 is applied with left(70) wherever a name is copied from a register;
    // change them together.
    edtnome_cliente->setMaxLength(70);
    lbnome_cliente = RotuloDoCampo(edtnome_cliente);

    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtdata_emissao->setObjectName(QStringLiteral("edtdata_emissao"));
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    edtnumero_ebct = adicionarTexto(QStringLiteral("Número do EBCT"), QStringLiteral("NUMERO_EBCT"));
    edtnumero_ebct->setObjectName(QStringLiteral("edtnumero_ebct"));
    edtnumero_ebct->setMaxLength(30);
    cbredespacho = new ui::DataComboBox(this);
    cbredespacho->setObjectName(QStringLiteral("cbredespacho"));
    cbredespacho->setTextItems(TiposSedexEbct);
    cbredespacho->bind(dsquery, QStringLiteral("TIPO_SEDEX"));
    adicionarCampo(QStringLiteral("Tipo de Sedex"), cbredespacho);
    edttotal = adicionarTexto(QStringLiteral("Total"), QStringLiteral("TOTAL"), ui::CharCase::Normal);
    edttotal->setObjectName(QStringLiteral("edttotal"));
    edttotal->setDisplayFormat(QStringLiteral(",0.00"));
    edttotal->setEditFormat(QStringLiteral("0.00"));
    juntarNaLinha(edtnumero_ebct, cbredespacho);
    juntarNaLinha(cbredespacho, edttotal);

    edtcentro_custo =
        adicionarReferencia(ReferenciaCentroCustoRamo(*this, QStringLiteral("CODIGO_PLANO_CONTA_DESPESA")));
    edtplano_contas =
        adicionarPlanoContas(ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas")));
    CodigoPlanoContasNoRamoAoDigitar(*this);

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimirEbct(); });
    declararGravacao([this](ui::Trigger t) { return gravarEbct(t); });
    declareAction(QStringLiteral("excluir"), {[this](ui::Trigger) { excluirEbct(); }, nullptr});

    // These three steps are held as function objects and can be replaced. The two printing ones
    // may be left empty, since imprimirEbct tests them first; abrirCondicaoPagamento is called
    // without a test and must be set.
    abrirCondicaoPagamento = [this](const DocumentoTitulosPagar& d) { AbrirCondicaoPagamentoPagar(d, this); };
    // The number passed in is not used here; imprimirEbct puts the same number in NumeroDocumento
    // before calling.
    imprimirDocumentoEbct = [this](int) { Tfrmimprimir_dos(this).btnebctClick(); };
    imprimirEtiquetaEnvelope = [](const QString& filtro, int codigo) {
        // The strings compared are the filter texts from FiltroEtiquetaEbct, not the TIPO values:
        // the representative is "Representante Venda" here but "Representante" in TIPO. Any other
        // text prints a customer label.
        const TipoParteEnvelope tipo = filtro == QLatin1String("Fornecedor")          ? TipoParteEnvelope::Fornecedor
                                       : filtro == QLatin1String("Transportadora")    ? TipoParteEnvelope::Transportadora
                                       : filtro == QLatin1String("Representante Venda") ? TipoParteEnvelope::Representante
                                                                                        : TipoParteEnvelope::Cliente;
        ImprimirEtiquetaEnvelope(tipo, codigo);
    };
    montar();
}

// The setting is text, and just the value "2" turns cost centres on. The answer decides whether
// the field is shown, whether it is demanded on saving and whether its value is stored.
bool Tfrmmov_ebct::usaCentroCusto() const
{
    return ParsisEmpresaAtual().texto(parsis::Coluna::USA_CENTRO_CUSTO_FINANCEIRO) == QLatin1String("2");
}

// The cost centre is hidden, label included, and disabled when the company does not use it, and
// marked as required when it does. The marks match the checks made in gravarEbct.
void Tfrmmov_ebct::prepararTela()
{
    const bool centro = usaCentroCusto();
    edtcentro_custo->setVisible(centro);
    edtcentro_custo->setEnabled(centro);
    if (auto* rotulo = RotuloDoCampo(edtcentro_custo))
        rotulo->setVisible(centro);
    if (centro)
        marcarObrigatorio(edtcentro_custo);
    // The casts give the list a single element type; the fields are of different classes and the
    // loop could not deduce one otherwise.
    for (QWidget* w : {static_cast<QWidget*>(edtfornecedor), static_cast<QWidget*>(edtnome_cliente),
                       static_cast<QWidget*>(edtdata_emissao), static_cast<QWidget*>(edtplano_contas)})
        marcarObrigatorio(w);
}

// Reads the kind from the record. With no open query the kind is empty, which ends in the customer
// register.
CadastroCodigo Tfrmmov_ebct::cadastroDestinatario() const
{
    const QString tipo = query1->isActive() ? query1->field(QStringLiteral("TIPO")).asString() : QString();
    if (tipo == QLatin1String("Fornecedor"))
        return cadastros::fornecedor();
    if (tipo == QLatin1String("Transportadora"))
        return cadastros::transportadora();
    if (tipo == QLatin1String("Representante"))
        return cadastros::representanteVenda();
    return cadastros::cliente();
}

void Tfrmmov_ebct::tipoAlterado()
{
    // The labels below are read from the TIPO field, not from the radio group, so what is on the
    // controls has to reach the record first.
    dsquery->storeAll();
    const RotulosDestinatario r = rotulosDestinatario(query1->field(QStringLiteral("TIPO")).asString());
    lbcliente->setText(QString::fromUtf8(r.codigo));
    // This label was looked up from the field and may be missing, while lbcliente is created by
    // the constructor.
    if (lbnome_cliente)
        lbnome_cliente->setText(QString::fromUtf8(r.nome));
}

void Tfrmmov_ebct::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
}

void Tfrmmov_ebct::registroCarregado()
{
    // Cleared first so that a new record never carries the snapshot of the one shown before. For a
    // stored record it is then read again from the database, and gravarEbct sends it along with
    // the changes.
    armazenada_.reset();
    PlanoContasSelecionado.clear();
    if (query1->state() != db::DatasetState::Insert) {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        armazenada_ = LerRemessaEbct(tr, codigoDigitado());
        tr.commit();
    }
    // The record just loaded may have another kind than the previous one, so the labels are set
    // again even though the user changed nothing.
    tipoAlterado();
}

// Searches the register of the current kind, starting from the name already typed, then reads the
// chosen row to copy its code and name. Closing the lookup without a choice leaves the record as
// it was.
void Tfrmmov_ebct::pesquisarCliente()
{
    const CadastroCodigo c = cadastroDestinatario();
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = c.indiceNome;
    pedido.indiceAlternativo = c.indiceAlternativo;
    pedido.texto = edtnome_cliente->text();
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        const QString classe = c.classeConsulta;
        resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    }
    if (!resposta.escolheu())
        return;
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    const auto linha = BuscarCadastro(tr, c, resposta.codigo);
    tr.commit();
    // The record must be in edit state before its fields are assigned; a record already being
    // edited or inserted is left in that state.
    if (!query1->isEditing())
        query1->edit();
    if (linha) {
        query1->field(QStringLiteral("CLIENTE")).setInt(linha->codigo);
        query1->field(QStringLiteral("NOME_CLIENTE")).setString(linha->nome.left(70));
    }
    dsquery->reload();
    edtcliente->codeEdit()->selectAll();
}

void Tfrmmov_ebct::clienteSaiu()
{
    if (!query1->isActive())
        return;
    // The leading zero turns an empty field into "0". A typed "15" becomes "015", read in base ten
    // as 15, while "abc" becomes "0abc", which fails to convert and also gives 0.
    const int codigo = (QStringLiteral("0") + edtcliente->codeEdit()->text().trimmed()).toInt();
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    const auto linha = codigo > 0 ? BuscarCadastro(tr, cadastroDestinatario(), codigo) : std::nullopt;
    tr.commit();
    if (!query1->isEditing())
        query1->edit();
    // A code that is found replaces the name, and an unknown code clears it. Code 0 touches
    // nothing, so a name typed by hand without a code is kept.
    if (linha)
        query1->field(QStringLiteral("NOME_CLIENTE")).setString(linha->nome.left(70));
    else if (codigo > 0)
        query1->field(QStringLiteral("NOME_CLIENTE")).setNull();
    dsquery->reload();
}

void Tfrmmov_ebct::fornecedorSaiu(const QVariant& codigo)
{
    AplicarContaDoFornecedor(*this, edtplano_contas, codigo);
}

// Collects the screen into the structure that is stored. An empty kind becomes "Cliente", the EBCT
// number is put in capitals, and the cost centre is 0 when the company does not use it, whatever
// the field holds.
RemessaEbct Tfrmmov_ebct::remessaDaTela() const
{
    RemessaEbct r;
    r.numero = codigoDigitado();
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    r.emissao = emissao.asDate();
    r.tipo = query1->field(QStringLiteral("TIPO")).asString();
    if (r.tipo.isEmpty())
        r.tipo = QStringLiteral("Cliente");
    r.cliente = InteiroCampoTela(*this, QStringLiteral("CLIENTE"));
    r.nomeCliente = query1->field(QStringLiteral("NOME_CLIENTE")).asString();
    r.numeroEbct = query1->field(QStringLiteral("NUMERO_EBCT")).asString().toUpper();
    r.tipoSedex = query1->field(QStringLiteral("TIPO_SEDEX")).asString();
    r.total = ValorCampoTela(*this, QStringLiteral("TOTAL"));
    r.fornecedor = InteiroCampoTela(*this, QStringLiteral("FORNECEDOR"));
    r.centroCusto = usaCentroCusto() ? InteiroCampoTela(*this, QStringLiteral("CENTRO_CUSTO")) : 0;
    r.planoContas = query1->field(QStringLiteral("PLANO_CONTAS")).asString();
    return r;
}

// Checks the fields, stores the shipment, reloads it and opens the payment condition. Returns
// false, with nothing stored, at the first check that fails or when the store is refused.
bool Tfrmmov_ebct::gravarEbct(ui::Trigger origem)
{
    if (!IniciarGravacaoTela(*this))
        return false;
    // Saves started in other ways stop after the payment condition, without printing or clearing
    // the screen.
    const bool botao = origem == ui::Trigger::Button || origem == ui::Trigger::Key;
    const auto recusar = [](QWidget* campo) {
        FocarNaPagina(campo);
        return false;
    };
    // True means the code is missing and the save is refused. PlanoContasLancavel, further down,
    // answers the other way round: true there lets the save go on.
    if (CodigoObrigatorioTela(*this, QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor da Despesa")))
        return recusar(edtfornecedor);
    if (CampoTextoObrigatorio(query1->field(QStringLiteral("NOME_CLIENTE")).asString().trimmed(),
                              QStringLiteral("Cliente do EBCT")))
        return recusar(edtnome_cliente);
    const db::Field emissao = query1->field(QStringLiteral("EMISSAO"));
    if (emissao.isNull() || !emissao.asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
        return recusar(edtdata_emissao);
    }
    if (usaCentroCusto()
        && CodigoObrigatorioTela(*this, QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro de Custo")))
        return recusar(edtcentro_custo);
    if (!PlanoContasLancavel(query1->field(QStringLiteral("PLANO_CONTAS")).asString(), QStringLiteral("Plano de Contas")))
        return recusar(edtplano_contas);
    if (codigoDigitado() <= 0)
        return false;

    // Gathers all the store needs before the transaction starts: whether the row is new, whether
    // numbering is automatic and the snapshot taken on loading, which is empty for a new record.
    PedidoEbct p;
    p.remessa = remessaDaTela();
    p.novo = !RegistroArmazenadoTela(*this);
    p.numeroAutomatico = ModoCadastro == 1;
    p.armazenada = armazenada_;
    p.usaCentroCusto = usaCentroCusto();
    ResultadoEbct r;
    // r is filled inside the transaction, so its number and document mean something only once ok
    // is true.
    const bool ok = OperarPagar([&](db::Transaction& tr) { r = GravarRemessaEbct(tr, p); },
                                [&](const ErroPagar& e) {
                                    // Changed by another station since it was shown: the stored row comes back.
                                    if (p.armazenada && e.mensagem() == MensagemEbctAlterado(p.armazenada->numero)) {
                                        // What was typed is dropped here, before the stored row is
                                        // loaded again.
                                        CancelarEdicaoTela(*this);
                                        carregar(p.armazenada->numero);
                                        return;
                                    }
                                    // The field to focus is chosen by the wording: a message
                                    // containing "Valor" goes to the total, any other to the
                                    // supplier. Rewording those messages can change where the
                                    // cursor lands.
                                    FocarNaPagina(e.mensagem().contains(QStringLiteral("Valor"))
                                                      ? static_cast<QWidget*>(edttotal)
                                                      : static_cast<QWidget*>(edtfornecedor));
                                });
    if (!ok)
        return false;
    // Uses the number returned by the store, not the one on the screen, as do the reload and the
    // hand-over below.
    GravarLogLancamento(QStringLiteral("Nr. EBCT %1").arg(r.numero), p.novo, p.remessa.nomeCliente, p.remessa.cliente);
    CancelarEdicaoTela(*this);
    carregar(r.numero);
    // The hand-over of the payment condition.
    TipoDocumento = DocumentoEbct;
    // These globals are set before the payment condition opens. The supplier comes from p.remessa,
    // collected before the screen was reloaded.
    FornecedorAtual = p.remessa.fornecedor;
    NumeroDocumento = r.numero;
    SerieDocumento = SerieEbct;
    SequenciaDocumento = 1;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        abrirCondicaoPagamento(r.documento);
    }
    // Printing must come before limpar(), because imprimirEbct takes its number from the code
    // field.
    if (botao) {
        imprimirEbct();
        limpar();
    }
    return true;
}

// Supplies the EBCT side of the shared deletion: the state of the document, the deletion itself
// and the keys of its titles. Each step works in the transaction it is given.
void Tfrmmov_ebct::excluirEbct()
{
    ExclusaoDocumentoPagarTela e;
    e.situacao = [](db::Transaction& tr, int numero) -> std::optional<SituacaoExclusaoPagar> {
        // An empty result tells the caller that no shipment has this number.
        if (!LerRemessaEbct(tr, numero))
            return std::nullopt;
        return SituacaoExclusaoEbct(tr, numero);
    };
    e.excluir = [](db::Transaction& tr, int numero) { return ExcluirRemessaEbct(tr, numero); };
    // The title keys need the supplier, which is read from the stored row; once that row is gone
    // the list comes back empty.
    e.titulos = [](db::Transaction& tr, int numero) -> QList<ChaveTituloPagar> {
        const auto r = LerRemessaEbct(tr, numero);
        return r ? TitulosEbct(tr, numero, r->fornecedor) : QList<ChaveTituloPagar>();
    };
    e.perguntaPagos = QStringLiteral("Este EBCT possui Títulos que já foram Pagos Parcialmente ou Integralmente.\r"
                                     "Confirma a exclusão permanente do EBCT com os Títulos e seus Pagamentos ?");
    ExcluirDocumentoPagarTela(*this, edtnumero, e);
}

// Prints what is stored: pending edits are cancelled and the row is read again. The number is
// taken from the screen before the cancel.
void Tfrmmov_ebct::imprimirEbct()
{
    const int numero = codigoDigitado();
    NumeroDocumento = numero;
    CancelarEdicaoTela(*this);
    std::optional<RemessaEbct> r;
    {
        // The inner block ends the transaction before any question is shown, so none stays open
        // while the user decides.
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        r = LerRemessaEbct(tr, numero);
        tr.commit();
    }
    // The lines below use r without testing it, so they depend on this check stopping when no row
    // was read.
    if (!DocumentoAImprimirDefinido(*this, r.has_value()))
        return;
    if (Confirmar(QStringLiteral("Desejas Imprimir o EBCT do Cliente ? ")) && imprimirDocumentoEbct)
        imprimirDocumentoEbct(numero);
    // The envelope label does not depend on the answer above: refusing the EBCT still leads to the
    // label.
    if (imprimirEtiquetaEnvelope)
        imprimirEtiquetaEnvelope(FiltroEtiquetaEbct(r->tipo), r->cliente);
}

// ---------------------------------------------------------------- lookup

DeclaracaoConsulta Tfrmcons_ebct::declaracao()
{
    // Starts from the table's standard declaration and replaces the title, the columns and the two
    // orderings. The entries ordens[0] and ordens[1] are assigned by position, so the standard
    // declaration must already hold both.
    DeclaracaoConsulta d = TfrmTela_Cons_Mov_Data::declaracaoTabela(QStringLiteral("EBCT"));
    d.titulo = QStringLiteral("Consulta dos EBCT'S...");
    d.descricao = QStringLiteral("NOME_CLIENTE");
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 60, Qt::AlignRight | Qt::AlignVCenter},
                 {QStringLiteral("NOME_CLIENTE"), QStringLiteral("Razão Social / Nome do Cliente"), 300},
                 {QStringLiteral("EMISSAO"), QStringLiteral("Emissão"), 90},
                 {QStringLiteral("CONTATO"), QStringLiteral("Contato"), 150},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 90, Qt::AlignRight | Qt::AlignVCenter,
                  QStringLiteral(",0.00")}};
    // IDXNOME_CLIENTE_EBCT and IDXEMISSAO_EBCT.
    d.ordens[0].coluna = QStringLiteral("NOME_CLIENTE");
    d.ordens[0].caixa = QStringLiteral("Ordenar pela Descrição");
    d.ordens[1].coluna = QStringLiteral("EMISSAO");
    d.ordens[1].caixa = QStringLiteral("Ordenar pela Data");
    return d;
}

// declaracao() is evaluated before the base class is constructed, so it must not rely on any state
// of the object.
Tfrmcons_ebct::Tfrmcons_ebct(QWidget* parent)
    : TfrmTela_Cons_Mov_Data(QStringLiteral("frmcons_ebct"), declaracao(), parent)
{
}
