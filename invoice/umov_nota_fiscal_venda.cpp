/*
 * Builds and runs the screen where a sales invoice is typed, stored, looked up, printed and sent
 * as an NF-e. The rules and the header dataset live in the NotaFiscalVenda held by nota_; the
 * screen binds its fields to nota_->query1 through ds_ and hands nota_ callbacks for moving the
 * focus, opening forms and following up a save. What the user types reaches the dataset by
 * ds_->storeAll(), which is why the handlers that save, print or import call it first. After the
 * invoice shown or its kind changes, aplicarAjustes() brings visibility and locks back in line
 * with it. Ways out of a typed invoice pass through deixarNota(), which asks about unsaved
 * changes. Values shared with other forms, such as NumeroDocumento and ClienteAtual, travel in
 * globals that are set before a form opens and cleared at set points.
 */
#include "invoice/umov_nota_fiscal_venda.h"

#include "frames/grade_detalhe.h"
#include "invoice/duplicacao_nota.h"
#include "invoice/grade_itens_nota.h"
#include "invoice/eventos_nota.h"
#include "invoice/grade_referencias_nota.h"
#include "invoice/itens_nota_referenciada.h"
#include "invoice_flow/umov_nota_fiscal_venda_importacao_nota_fiscal.h"
#include "invoice/grade_servicos_nota.h"
#include "invoice/impressao_nota.h"
#include "frames/uconsulta.h"
#include "services/mensagens.h"
#include "invoice/importacao_nota.h"
#include "services/importacao_documentos.h"
#include "parties/historico_cliente.h"
#include "printing/impressao_documentos.h"
#include "services/parsis.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "invoice/registro_nota.h"
#include "invoice/regras_nota.h"
#include "invoice/vencimentos_nota.h"
#include "invoice_flow/umov_nota_fiscal_venda_vencimento.h"
#include "parties/estados.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/table_model.h"
#include "platform/ui/window_fit.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/udm.h"

#include <algorithm>

#include <QCheckBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTituloNota = QStringLiteral("Emissão da Nota Fiscal...");

// How a lookup field of the header asks and answers.
struct ReferenciaNota {
    // Serves three uses at once: the column the code edit is bound to, the key referenciaNota()
    // searches by, and the name the F3 handler compares to treat CLIENTE and NATUREZA_OPERACAO
    // specially.
    const char* coluna;
    const char* descricao;      // column shown beside (empty: none)
    const char* consulta;       // lookup form
    const char* indiceNome;
    // Null and empty differ here: null makes the lookup take the current
    // IndicePesquisaAlternativo, while an empty string is passed on as an empty index name.
    const char* indiceAlternativo;
    const char* modo;
    // Goes into the request as its initial code. The entries with -1, MODALIDADE_FRETE and
    // INDICADOR_FORMA_PAGAMENTO, leave 0 free to be a real code; the others use 0 for no choice.
    int nadaEscolhido;          // CodigoSelecionado meaning no choice
    // Picks the text the lookup opens with: nothing, the description shown beside the code, or the
    // code typed in the field itself.
    enum Texto { Vazio, Descricao, Proprio } texto;
    const char* cadastro;       // registration opened by F3 (empty: none)
    // When true, escolher runs even if no code came back, so the entry must cope with an empty
    // text itself.
    bool respostaTexto;         // the choice comes back in TextoPesquisa
    std::function<void(NotaFiscalVenda&, const RespostaPesquisa&)> escolher;
    // An empty function means that leaving the field does nothing; montar() tests it before
    // connecting, because calling an empty std::function throws.
    std::function<void(NotaFiscalVenda&, const QString&)> sair; // leaving the field (typed code)
};

const ReferenciaNota& referenciaNota(const char* coluna);

const QList<ReferenciaNota>& referenciasNota()
{
    using R = ReferenciaNota;
    // Static, so it is built once and lives to the end of the program. The handlers made in
    // montar() keep references to these entries, so the list must not be copied into a
    // shorter-lived one or changed after it is built.
    static const QList<ReferenciaNota> r = {
        {"CLIENTE", "NOME_CLIENTE", "Tfrmcons_cliente", "IDXNOME_CLIENTE", "IDXFANTASIA_CLIENTE", "n", 0, R::Descricao,
         "Tfrmcad_cliente", false, [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherCliente(r.codigo); }, {}},
        {"NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO", "Tfrmcons_natureza_operacao", "IDXDESCRICAO_NATUREZA", nullptr,
         "n", 0, R::Descricao, "Tfrmcad_natureza_operacao", true,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) {
             // An operation code is taken only with 1 to 10 characters after trimming. An empty
             // answer, as from a lookup left without a choice, or one of 11 characters is dropped
             // without a message and the invoice keeps its code.
             if (!r.texto.trimmed().isEmpty() && r.texto.trimmed().size() <= 10)
                 n.EscolherNatureza(r.texto.trimmed());
         },
         {}},
        {"REPRESENTANTE", "NOME_REPRESENTANTE", "Tfrmcons_representante_venda", "IDXNOME_REPRESENTANTE_VENDA",
         "IDXFANTASIA_REPRES_VENDA", "n", 0, R::Descricao, "Tfrmcad_representante_venda", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherRepresentante(r.codigo); }, {}},
        {"NUMERO_PEDIDO", "", "Tfrmcons_pedido_venda", "IDXEMISSAO_PEDIDO_VENDA", nullptr, "s", 0, R::Vazio, "", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherPedido(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.PedidoExit(t); }},
        {"TRANSPORTADORA", "NOME_TRANSPORTADORA", "Tfrmcons_transportadora", "IDXNOME_TRANSPORTADORA",
         "IDXFANTASIA_TRANSPORTADORA", "n", 0, R::Descricao, "Tfrmcad_transportadora", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherTransportadora(r.codigo); }, {}},
        {"REDESPACHO", "NOME_REDESPACHO", "Tfrmcons_transportadora", "IDXNOME_TRANSPORTADORA", "IDXFANTASIA_TRANSPORTADORA",
         "n", 0, R::Descricao, "Tfrmcad_transportadora", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherRedespacho(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.RedespachoExit(t); }},
        {"MODALIDADE_FRETE", "DESCRICAO_MODALIDADE_FRETE", "Tfrmcons_modalidade_frete", "IDXDESCRICAO_MODALIDADE_FRETE",
         nullptr, "n", -1, R::Vazio, "Tfrmcad_modalidade_frete", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherModalidadeFrete(r.codigo); }, {}},
        {"PLACA", "UF_PLACA", "Tfrmcons_transportadora_placa", "", "", "n", 0, R::Vazio, "Tfrmcad_transportadora", true,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherPlaca(r.texto, !r.texto.trimmed().isEmpty()); },
         [](NotaFiscalVenda& n, const QString& t) { n.PlacaExit(t); }},
        {"PLACA_REBOQUE", "UF_PLACA_REBOQUE", "Tfrmcons_transportadora_placa", "", "", "n", 0, R::Vazio,
         "Tfrmcad_transportadora", true,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) {
             // The flag tells the rule whether a plate was really chosen, since this handler also
             // runs when the lookup comes back with an empty text.
             n.EscolherPlacaReboque(r.texto, !r.texto.trimmed().isEmpty());
         },
         [](NotaFiscalVenda& n, const QString& t) { n.PlacaReboqueExit(t); }},
        {"MOTORISTA", "NOME_MOTORISTA", "Tfrmcons_transportadora_motorista", "", "", "n", 0, R::Vazio,
         "Tfrmcad_transportadora", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherMotorista(r.codigo); }, {}},
        {"BANCO", "NOME_BANCO", "Tfrmcons_banco", "IDXNOME_BANCO", "", "n", 0, R::Descricao, "Tfrmcad_banco", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherBanco(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.BancoExit(t); }},
        {"INSTRUCAO_COBRANCA", "DESCRICAO_INSTRUCAO_COBRANCA", "Tfrmcons_instrucao_cobranca",
         "IDXDESCRICAO_INSTRUCAO_COBRANCA", "", "n", 0, R::Descricao, "Tfrmcad_instrucao_cobranca", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherInstrucaoCobranca(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.InstrucaoCobrancaExit(t); }},
        {"PLANO_CONTAS", "DESCRICAO_PLANO_CONTAS", "Tfrmcons_plano_contas", "IDXDESCRICAO_PLANO_CONTAS", nullptr, "s", 0,
         R::Proprio, "Tfrmcad_plano_contas", true,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherPlanoContas(r.texto); },
         [](NotaFiscalVenda& n, const QString& t) { n.PlanoContasExit(t); }},
        {"CENTRO_CUSTO", "DESCRICAO_CENTRO_CUSTO", "Tfrmcons_centro_custo", "IDXDESCRICAO_CENTRO_CUSTO", "", "n", 0,
         R::Descricao, "Tfrmcad_centro_custo", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherCentroCusto(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.CentroCustoExit(t); }},
        {"INDICADOR_FORMA_PAGAMENTO", "DESCRICAO_INDICADOR_PAGAMENTO", "Tfrmcons_indicador_forma_pagamento",
         "IDXDESC_INDICADOR_FORMA_PAGTO", nullptr, "n", -1, R::Descricao, "Tfrmcad_indicador_forma_pagamento", false,
         [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherIndicador(r.codigo); }, {}},
        {"TABELA_PRECO_VENDA", "DESCRICAO_TABELA_PRECO_VENDA", "Tfrmcons_lista_tabela_preco",
         "IDXDESCRICAO_LISTA_TABELA_PRECO", "IDXNUMERO_LISTA_TABELA_PRECO", "s", 0, R::Vazio, "Tfrmmov_lista_tabela_preco",
         false, [](NotaFiscalVenda& n, const RespostaPesquisa& r) { n.EscolherTabelaPreco(r.codigo); },
         [](NotaFiscalVenda& n, const QString& t) { n.TabelaPrecoExit(t); }},
    };
    return r;
}

// Searches the table by column name. A column without an entry throws while the screen is being
// built, so a mistyped name in montar() shows at the first opening and not later as a dead field.
const ReferenciaNota& referenciaNota(const char* coluna)
{
    for (const auto& r : referenciasNota())
        if (qstrcmp(r.coluna, coluna) == 0)
            return r;
    throw std::out_of_range(coluna);
}

} // namespace

// Sets up in a fixed order: title, company parameters, series, nota_, its callbacks, and the
// widgets last. montar() needs nota_ alive because it binds to query1 and passes trnota to the
// grids. No invoice is loaded yet; screenShown() does that.
Tfrmmov_nota_fiscal_venda::Tfrmmov_nota_fiscal_venda(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_nota_fiscal_venda"), parent)
{
    setWindowTitle(kTituloNota);
    guardarTitulo();
    if (dm)
        dm->AbrirParametrosEmpresa();
    ConfiguracaoNota cfg = ConfiguracaoNota::daEmpresaAtual();
    // The result is empty when the series asked for is not accepted. The screen then works in the
    // company's own series, and the refused text is kept in serieRecusada_ for screenShown() to
    // tell the user, since a message here would come before the screen is visible.
    const std::optional<int> serie = SerieTrabalhoNota(SerieDocumento, SerieDocumentoInformada, cfg.serieNota);
    if (!serie)
        serieRecusada_ = SerieDocumento.trimmed();
    nota_ = std::make_unique<NotaFiscalVenda>(dm->Interbase, EmpresaAtual, cfg, serie.value_or(cfg.serieNota));
    nota_->ProximoNsu = 0;
    // The callbacks are installed before montar() creates the widgets. They read the member
    // pointers when they run, not now, so they must not be changed to capture the widgets by
    // value.
    nota_->focar = [this](CampoNota c) {
        QWidget* w = c == CampoNota::Cliente         ? edtcliente->codeEdit()
                     : c == CampoNota::Natureza      ? edtnatureza->codeEdit()
                     : c == CampoNota::Representante ? edtrepresentante->codeEdit()
                     : c == CampoNota::Emissao       ? static_cast<QWidget*>(edtdata_emissao)
                     : c == CampoNota::Importacao    ? tsimportacao_
                                                     : static_cast<QWidget*>(edtnumero);
        // The import target is a whole page, so it is brought to the front before it takes the
        // focus; a widget on a hidden page cannot receive it.
        if (c == CampoNota::Importacao)
            pc->setCurrentWidget(tsimportacao_);
        if (w)
            w->setFocus();
    };
    // Lets a rule that changes the header refresh the screen without knowing its widgets.
    nota_->aoMudarCabecalho = [this] { aplicarAjustes(); };
    nota_->abrirCadastroCliente = [this](int cliente) {
        // The customer is passed to the registration in a global. It is put back to 0 afterwards
        // so that a form opened later does not pick up this customer, and the title and TelaAtual
        // are claimed again for this screen.
        ClienteAtual = cliente;
        AbrirFormulario(QStringLiteral("Tfrmcad_cliente"), nullptr, true);
        ClienteAtual = 0;
        guardarTitulo();
        TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
    };
    // Chosen while the invoice is typed, the history only asks about overdue titles.
    nota_->abrirHistoricoCliente = [](int cliente) { ConsultarHistoricoAutomatico(cliente, kTituloNota); };
    nota_->focarColuna = [this](const QString& aba, const QString& coluna) { focarColuna(aba, coluna); };
    // Drops the row being typed in each detail grid. The null test covers a call made when a grid
    // does not exist.
    nota_->cancelarDetalhes = [this] {
        for (GradeDetalhe* g : {static_cast<GradeDetalhe*>(dbnota_fiscal_produto),
                                static_cast<GradeDetalhe*>(dbnota_fiscal_servico),
                                static_cast<GradeDetalhe*>(dbnota_fiscal_referenciada)})
            if (g)
                g->cancelar();
    };
    nota_->seguimentoGravacao = [this] { return seguimentoGravacao(); };
    // Answers 0 both when the item grid is closed or empty and when the current row has no
    // product, so the rules need to test only one value.
    nota_->produtoItemAtual = [this] {
        auto& d = dbnota_fiscal_produto->dados;
        return d.isActive() && !d.isEmpty() ? d.field(QStringLiteral("PRODUTO")).asInt() : 0;
    };
    montar();
}

// Defined here, where NotaFiscalVenda is a complete type: the unique_ptr needs that to delete it.
Tfrmmov_nota_fiscal_venda::~Tfrmmov_nota_fiscal_venda() = default;

// The active title is a global that other forms may replace, so it is set again after control
// comes back from a form or lookup opened here. A new handler that opens a form should do the
// same.
void Tfrmmov_nota_fiscal_venda::guardarTitulo()
{
    TituloTelaAtiva = kTituloNota;
}

// Creates a header field bound to ds_ and records it in campos_. That list is what
// aplicarAjustes() walks to lock fields and focarColuna() to find one by column, so a field made
// without this method would escape both. A width of 0 or less sets no limit.
ui::DataLineEdit* Tfrmmov_nota_fiscal_venda::campo(const QString& coluna, int largura)
{
    auto* e = new ui::DataLineEdit(this);
    e->bind(ds_, coluna);
    if (largura > 0)
        e->setMaximumWidth(largura);
    campos_ << e;
    return e;
}

// Builds the widgets once, in an order that matters. The data source comes first because each
// field binds to it; the lookup fields come before the pages that lay them out; and the keys come
// last because they are tied to finished grids and fields.
void Tfrmmov_nota_fiscal_venda::montar()
{
    ds_ = new ui::DataSource(&nota_->query1, this);
    auto* raiz = new QVBoxLayout(this);

    // Identity.
    auto* topo = new QGridLayout;
    edtnumero = campo(QStringLiteral("NUMERO"), 90);
    edtnumero->setMaximumLength(8);
    edtserie = campo(QStringLiteral("SERIE"), 50);
    edtnsu = campo(QStringLiteral("NSU_NOTA_FISCAL"), 100);
    edtnsu->setReadOnly(true);
    edtnsu->setDisplayFormat(QStringLiteral("0000000000"));
    edtdata_emissao = campo(QStringLiteral("EMISSAO"), 95);
    edtdata_saida = campo(QStringLiteral("DATA_SAIDA"), 95);
    edthora_saida = campo(QStringLiteral("HORA_SAIDA"), 60);
    edtstatus = campo(QStringLiteral("STATUS"), 140);
    edtstatus->setReadOnly(true);
    auto* btnConsulta = new QPushButton(QStringLiteral("..."), this);
    btnConsulta->setToolTip(QStringLiteral("Abre tela de consulta"));
    btnConsulta->setMaximumWidth(28);
    connect(btnConsulta, &QPushButton::clicked, this, [this] { PesquisarNota(); });
    // The step buttons refuse the focus. A click therefore leaves the caret where it was and does
    // not set off the leaving handler of the number field before the step runs.
    const auto botaoPasso = [this](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    btnAnterior = botaoPasso("btnAnterior", QStringLiteral("<"), QStringLiteral("Vai para o registro anterior"));
    btnProximo = botaoPasso("btnProximo", QStringLiteral(">"), QStringLiteral("Vai para o próximo registro"));
    int col = 0;
    // Lays a label over its field and remembers the pair in rotulos_, so that code hiding the
    // field can hide its label too. The running column is shared with the button block added
    // below, which takes a column of its own without a label.
    auto rotulado = [&](const QString& r, QWidget* w) {
        auto* l = new QLabel(r, this);
        rotulos_.insert(w, l);
        topo->addWidget(l, 0, col);
        topo->addWidget(w, 1, col++);
    };
    rotulado(QStringLiteral("Número"), edtnumero);
    {
        auto* botoesNumero = new QHBoxLayout;
        botoesNumero->setSpacing(0);
        for (QWidget* b : std::initializer_list<QWidget*>{btnConsulta, btnAnterior, btnProximo})
            botoesNumero->addWidget(b);
        topo->addLayout(botoesNumero, 1, col++);
    }
    rotulado(QStringLiteral("Série"), edtserie);
    rotulado(QStringLiteral("N.S.U."), edtnsu);
    rotulado(QStringLiteral("Emissão"), edtdata_emissao);
    rotulado(QStringLiteral("Data Saída"), edtdata_saida);
    rotulado(QStringLiteral("Hora Saída"), edthora_saida);
    rotulado(QStringLiteral("Status"), edtstatus);
    cbfinalidade_emissao_nfe = new ui::DataComboBox(this);
    cbfinalidade_emissao_nfe->setTextItems({QStringLiteral("Normal"), QStringLiteral("Complementar"),
                                            QStringLiteral("Ajuste"), QStringLiteral("Devolução")});
    cbfinalidade_emissao_nfe->bind(ds_, QStringLiteral("FINALIDADE_EMISSAO_NFE"));
    rotulado(QStringLiteral("Finalidade"), cbfinalidade_emissao_nfe);
    cbforma_emissao_nfe = new ui::DataComboBox(this);
    cbforma_emissao_nfe->setTextItems({QStringLiteral("Normal"), QStringLiteral("SCAN"), QStringLiteral("FSDA")});
    cbforma_emissao_nfe->bind(ds_, QStringLiteral("FORMA_EMISSAO_NFE"));
    rotulado(QStringLiteral("Forma Emissão"), cbforma_emissao_nfe);
    // Qt sends activated only for a choice made by the user, so loading an invoice into the boxes
    // does not come through here. On a locked invoice the choice changes nothing on the screen.
    for (ui::DataComboBox* c : {cbfinalidade_emissao_nfe, cbforma_emissao_nfe})
        connect(c, &QComboBox::activated, this, [this] {
            if (nota_->NotaEditavel)
                aplicarAjustes();
        });
    topo->setColumnStretch(col, 1);
    raiz->addLayout(topo);

    // The header lookup fields, one declaration each.
    auto referencia = [this](const char* coluna) {
        // The reference points into the static table, so the lookup, registration and leaving
        // handlers below can hold it for as long as the screen lives.
        const ReferenciaNota& r = referenciaNota(coluna);
        auto* e = new ui::DataCodeEdit(this);
        e->bind(ds_, QString::fromLatin1(r.coluna));
        if (*r.descricao)
            e->bindDescription(ds_, QString::fromLatin1(r.descricao));
        // The lookup runs in three steps: build the request from the table entry, run the form,
        // and give the answer to the entry's own escolher. The rules of each field stay in
        // NotaFiscalVenda; nothing is written to the dataset here.
        e->setLookup([this, &r, e](ui::Trigger) {
            guardarTitulo();
            PedidoPesquisa p;
            p.indiceNome = QString::fromLatin1(r.indiceNome);
            p.indiceAlternativo = r.indiceAlternativo ? QString::fromLatin1(r.indiceAlternativo) : IndicePesquisaAlternativo;
            p.modo = QString::fromLatin1(r.modo);
            p.codigoInicial = r.nadaEscolhido;
            p.texto = r.texto == ReferenciaNota::Descricao ? e->descriptionText()
                      : r.texto == ReferenciaNota::Proprio  ? e->codeEdit()->text()
                                                            : QString();
            // The plate and driver lookups list the invoice's carrier's.
            const RespostaPesquisa resposta = PesquisarNaTransportadora(
                QString::fromLatin1(r.consulta), p, nota_->query1.field(QStringLiteral("TRANSPORTADORA")).asInt());
            guardarTitulo();
            // Code lookups act only on a real choice. Text lookups are always passed on, and their
            // entries decide what an empty answer means: NATUREZA_OPERACAO ignores it, the plates
            // pass a false flag, and PLANO_CONTAS hands the text over as it is.
            if (r.respostaTexto || resposta.escolheu())
                r.escolher(*nota_, resposta);
            IndicePesquisaNome.clear();
            e->codeEdit()->selectAll();
        });
        // NUMERO_PEDIDO has an empty name here and so gets no registration to open.
        if (*r.cadastro)
            e->setOpenRegistration([this, &r] {
                // F2 leaves the invoice's customer in ClienteAtual; clearing it keeps that value
                // from going along into the registration.
                if (qstrcmp(r.coluna, "CLIENTE") == 0)
                    ClienteAtual = 0;
                AbrirFormulario(QString::fromLatin1(r.cadastro), nullptr, true);
                guardarTitulo();
                TelaAtual = CodigoTelaSistema(QStringLiteral("frmmov_nota_fiscal_venda"));
                // The user may have edited the record while away. Customer data is read again, and
                // the operation can change which pages and fields apply, so the screen is adjusted
                // again. The other fields need no follow-up here.
                if (qstrcmp(r.coluna, "CLIENTE") == 0)
                    nota_->RecarregarCliente();
                else if (qstrcmp(r.coluna, "NATUREZA_OPERACAO") == 0)
                    aplicarAjustes();
            });
        // The typed text is read when the field is left, not when the handler is made, so the rule
        // gets what the user has just entered.
        if (r.sair)
            connect(e, &ui::DataCodeEdit::left, this, [this, &r, e] { r.sair(*nota_, e->codeEdit()->text()); });
        referencias_ << e;
        return e;
    };
    edtcliente = referencia("CLIENTE");
    edtnatureza = referencia("NATUREZA_OPERACAO");
    edtrepresentante = referencia("REPRESENTANTE");
    edtnumero_pedido = referencia("NUMERO_PEDIDO");
    edttransportadora = referencia("TRANSPORTADORA");
    edtredespacho = referencia("REDESPACHO");
    edtmodalidade_frete = referencia("MODALIDADE_FRETE");
    edtplaca = referencia("PLACA");
    edtplaca_reboque = referencia("PLACA_REBOQUE");
    edtmotorista = referencia("MOTORISTA");
    edtbanco = referencia("BANCO");
    edtinstrucao_cobranca = referencia("INSTRUCAO_COBRANCA");
    edtplano_contas = referencia("PLANO_CONTAS");
    edtcentro_custo = referencia("CENTRO_CUSTO");
    edtindicador_forma_pagamento = referencia("INDICADOR_FORMA_PAGAMENTO");
    edttabela_preco_venda = referencia("TABELA_PRECO_VENDA");

    auto* cab = new QGridLayout;
    cab->addWidget(new QLabel(QStringLiteral("Cliente"), this), 0, 0);
    cab->addWidget(edtcliente, 0, 1, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Natureza Operação"), this), 1, 0);
    cab->addWidget(edtnatureza, 1, 1, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Representante"), this), 2, 0);
    cab->addWidget(edtrepresentante, 2, 1);
    edtcomissao = campo(QStringLiteral("COMISSAO"), 70);
    edtcomissao->setDisplayFormat(QStringLiteral("0.00"));
    cab->addWidget(new QLabel(QStringLiteral("% Comissão"), this), 2, 2);
    cab->addWidget(edtcomissao, 2, 3);
    cab->addWidget(new QLabel(QStringLiteral("Nº Pedido"), this), 3, 0);
    cab->addWidget(edtnumero_pedido, 3, 1);
    cbnota_fiscal_produtor = new ui::DataCheckBox(QStringLiteral("Nota Fiscal de Produtor"), this);
    cbnota_fiscal_produtor->bind(ds_, QStringLiteral("NOTA_FISCAL_PRODUTOR"));
    cbvenda_consumidor = new ui::DataCheckBox(QStringLiteral("Venda a Consumidor Final"), this);
    cbvenda_consumidor->bind(ds_, QStringLiteral("VENDA_A_CONSUMIDOR_FINAL"));
    // Qt sends clicked for the user's action and not for a check state set by the program, so
    // showing an invoice does not run these rules. The reference grid is adjusted afterwards
    // because its columns depend on this mark.
    connect(cbnota_fiscal_produtor, &QCheckBox::clicked, this,
            [this](bool marcado) {
                nota_->NotaFiscalProdutorMarcado(marcado);
                dbnota_fiscal_referenciada->AjustarColunas();
            });
    connect(cbvenda_consumidor, &QCheckBox::clicked, this,
            [this](bool marcado) { nota_->VendaConsumidorMarcado(marcado); });
    cab->addWidget(cbnota_fiscal_produtor, 3, 2);
    cab->addWidget(cbvenda_consumidor, 3, 3);
    cab->setColumnStretch(1, 2);
    cab->setColumnStretch(3, 1);
    raiz->addLayout(cab);
    lbcancelamento = new QLabel(this);
    lbcancelamento->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lbcancelamento->hide();
    raiz->addWidget(lbcancelamento);

    // Pages, in the order the rules name them.
    pc = new QTabWidget(this);
    // Pages are addressed by position elsewhere: 0 import, 1 products, 2 services, 3 referenced
    // invoices, 4 carrier, 5 financial, 6 authorisation. aplicarAjustes() hides pages 2, 3 and 6
    // by number and moves to 1, so adding or moving a page means changing those numbers too.
    // Hidden pages keep their position.
    tsimportacao_ = paginaImportacao();
    pc->addTab(tsimportacao_, QStringLiteral("Dados da Importação"));
    dbnota_fiscal_produto = new GradeDetalhe(nota_->trnota, this);
    dbnota_fiscal_produto->setObjectName(QStringLiteral("dbnota_fiscal_produto"));
    itens_nota::ConfigurarGradeItens(*dbnota_fiscal_produto, *nota_);
    pc->addTab(dbnota_fiscal_produto, QStringLiteral(" Produtos "));
    // The member dbnota_fiscal_servico goes in as an argument and is used further down as the
    // finished grid, so this call must stay ahead of the key set-up. The last argument lets the
    // page store the typed header.
    pc->addTab(servicos_nota::PaginaServicosNota(*nota_, ds_, this, dbnota_fiscal_servico, [this] { ds_->storeAll(); }),
               QStringLiteral("Serviços"));
    lblimportar = new QLabel(QStringLiteral("<a href=\"importar\">Importar Produtos (F12)</a>"), this);
    lblimportar->setObjectName(QStringLiteral("lblimportar"));
    connect(lblimportar, &QLabel::linkActivated, this, [this] { lblimportarClick(); });
    lblduplicar = new QLabel(QStringLiteral("<a href=\"duplicar\">Duplicar Registro (F11)</a>"), this);
    lblduplicar->setObjectName(QStringLiteral("lblduplicar"));
    connect(lblduplicar, &QLabel::linkActivated, this, [this] { lblduplicarClick(); });
    {
        // Leaving a link (an empty one hovered) is moving over the screen.
        connect(lblduplicar, &QLabel::linkHovered, this,
                [this](const QString& link) { destacarAtalho(link.isEmpty() ? nullptr : lblduplicar); });
        connect(lblimportar, &QLabel::linkHovered, this,
                [this](const QString& link) { destacarAtalho(link.isEmpty() ? nullptr : lblimportar); });
        // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent()
        // could not turn the links black again when the pointer leaves them.
        setMouseTracking(true);
        auto* cantos = new QWidget(this);
        auto* lc = new QHBoxLayout(cantos);
        lc->setContentsMargins(0, 0, 4, 0);
        lc->setSpacing(16);
        lc->addWidget(lblduplicar);
        lc->addWidget(lblimportar);
        pc->setCornerWidget(cantos);
    }
    // Like the services page, this one receives its grid member as an argument, here inside
    // paginaReferencias(). The grid must exist before the keys are set and before aplicarAjustes()
    // first reopens it.
    pc->addTab(paginaReferencias(), QStringLiteral(" Nota Fiscal Referenciada "));
    pc->addTab(paginaTransportadora(), QStringLiteral(" Transportadora "));
    tsfinanceiro_ = paginaFinanceiro();
    pc->addTab(tsfinanceiro_, QStringLiteral(" Financeiro "));
    pc->addTab(paginaAutorizacao(), QStringLiteral("Dados de Autorização da NFe"));
    raiz->addWidget(pc, 1);

    // Totals: written by the item rules; typed only on hand-taxed invoices.
    // The import-tax base and value share the place (and the labels) of the
    // tax-substitution ones: each pair shows on its own kind of invoice.
    auto* totais = new QGridLayout;
    // Both labels are members because aplicarAjustes() rewrites their text for the kind of
    // invoice; in the table below a null label stands for one of them.
    lbbase_substituicao_ = new QLabel(QStringLiteral("Base SUBST."), this);
    lbvalor_substituicao_ = new QLabel(QStringLiteral("Valor SUBST."), this);
    const struct {
        const char* rotulo;
        const char* coluna;
        const char* importacao; // the import-tax column shown in its place
    } colunasTotal[] = {{"Base ICMS", "BASE_ICMS", nullptr},
                        {"Valor ICMS", "VALOR_ICMS", nullptr},
                        {"Desc. ICMS", "DESCONTO_ICMS", nullptr},
                        {"ICMS Diferido", "VALOR_ICMS_DIFERIMENTO", nullptr},
                        {nullptr, "BASE_SUBSTITUICAO_TRIBUTARIA", "BASE_CALCULO_IMPORTACAO"},
                        {nullptr, "VALOR_SUBSTITUICAO_TRIBUTARIA", "VALOR_IMPOSTO_IMPORTACAO"},
                        {"Base IPI", "BASE_IPI", nullptr},
                        {"Valor IPI", "VALOR_IPI", nullptr},
                        {"Desc. IPI", "DESCONTO_IPI", nullptr},
                        {"Valor PIS", "VALOR_PIS", nullptr},
                        {"Valor COFINS", "VALOR_COFINS", nullptr},
                        {"Desc. PIS/COFINS", "DESCONTO_PIS_COFINS", nullptr},
                        {"Total Produtos", "TOTAL_PRODUTO", nullptr},
                        {"Frete", "VALOR_FRETE", nullptr},
                        {"Seguro", "VALOR_SEGURO", nullptr},
                        {"Despesas", "VALOR_DESPESA", nullptr},
                        {"Desconto", "VALOR_DESCONTO", nullptr},
                        {"Total Nota", "TOTAL", nullptr}};
    // Each total takes two grid rows, the label above its field, with nine totals to a band. Entry
    // 4 goes to rows 0 and 1, column 4; entry 9, Valor PIS, gives 9 / 9 * 2 = 2 and 9 % 9 = 0, so
    // rows 2 and 3, column 0; entry 17, the invoice total, ends in column 8.
    constexpr int porLinha = 9;
    int c = 0;
    for (const auto& t : colunasTotal) {
        QLabel* l = t.rotulo ? new QLabel(QString::fromUtf8(t.rotulo), this)
                             : (qstrcmp(t.coluna, "BASE_SUBSTITUICAO_TRIBUTARIA") == 0 ? lbbase_substituicao_
                                                                                       : lbvalor_substituicao_);
        const int linha = c / porLinha * 2, coluna = c % porLinha;
        totais->addWidget(l, linha, coluna);
        // An entry with an import column makes two fields in the same cell. aplicarAjustes() shows
        // or hides each group, so the two lists must keep the fields apart.
        for (const char* nome : {t.coluna, t.importacao}) {
            if (!nome)
                continue;
            auto* e = campo(QString::fromLatin1(nome), 110);
            e->setDisplayFormat(QStringLiteral(",0.00"));
            if (qstrcmp(nome, "TOTAL") == 0)
                e->setReadOnly(true);
            // Comparing pointers is enough here, because nome is a copy of one of the two pointers
            // in the entry, not another string with equal text.
            if (t.importacao)
                (nome == t.importacao ? camposImportacao_ : camposSubstituicao_) << e;
            totais->addWidget(e, linha + 1, coluna);
        }
        ++c;
    }
    raiz->addLayout(totais);

    auto* botoes = new QHBoxLayout;
    btnGravar = new QPushButton(QStringLiteral("Gravar"), this);
    btnLimpar = new QPushButton(QStringLiteral("Limpar"), this);
    btnExcluir = new QPushButton(QStringLiteral("Excluir"), this);
    btnvencimento = new QPushButton(QStringLiteral("Vencto"), this);
    btnSair = new QPushButton(QStringLiteral("Sair"), this);
    botoes->addStretch();
    btnimprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnxml = new QPushButton(QStringLiteral("&Gerar NF-e"), this);
    btnvisualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
    connect(btnxml, &QPushButton::clicked, this, [this] { btnxmlClick(ui::Trigger::Button); });
    connect(btnvisualizar, &QPushButton::clicked, this, [this] { btnvisualizarClick(); });
    connect(btnvencimento, &QPushButton::clicked, this, [this] { btnvencimentoClick(ui::Trigger::Button); });
    for (QPushButton* b : {btnGravar, btnLimpar, btnExcluir, btnvencimento, btnimprimir, btnxml, btnvisualizar, btnSair})
        botoes->addWidget(b);
    raiz->addLayout(botoes);

    // The trigger is passed on because Gravar() is told whether the user asked for the save, by
    // button or key, or the program did.
    declareAction(QStringLiteral("gravar"),
                  {[this](ui::Trigger t) { btnGravarClick(t); }, btnGravar, Qt::Key_F10, true, true});
    // The question about typed changes is asked here and not inside btnLimparClick(), since the
    // import also calls that method, without a question.
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) {
                                                 if (deixarNota())
                                                     btnLimparClick();
                                             },
                                             btnLimpar, Qt::Key_F5, true});
    // F6 leaves the field as the click does: a number typed loads its invoice,
    // which is the one deleted.
    declareAction(QStringLiteral("excluir"),
                  {[this](ui::Trigger) { btnExcluirClick(); }, btnExcluir, Qt::Key_F6, true, true, {}});
    // "Sair" and "Limpar" drop what was typed (after the question that
    // settles it): a value the field refuses would otherwise be told on every
    // click and keep the screen.
    ui::Screen::declareButtonRole(btnSair, ButtonRole::ClosesWindow);
    ui::Screen::declareButtonRole(btnLimpar, ButtonRole::ClosesWindow);
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    // Binds a key to the number field alone, so that F4 and F9 keep their other uses, such as a
    // field's own lookup, elsewhere on the screen.
    auto teclaNumero = [this](int tecla, std::function<void()> f) {
        keys().addAction({tecla, Qt::NoModifier, std::move(f), false, edtnumero});
    };
    teclaNumero(Qt::Key_F4, [this] { PesquisarNota(); });
    // A step to another invoice leaves the one shown: from the number shown
    // when the key was pressed, whatever a save asked for leaves shown.
    const auto passo = [this](bool (NotaFiscalVenda::*navegar)(const QString&)) {
        // The method pointer is captured by value because passo() has long returned when the key
        // is pressed. With invoice 120 shown, F8 reads 120 first; if the save then shows another
        // invoice, the step still goes on from 120. When deixarNota() answers false, there is no
        // step.
        return [this, navegar] {
            const QString numero = edtnumero->text();
            if (deixarNota())
                (nota_.get()->*navegar)(numero);
        };
    };
    // The step buttons act from anywhere, their keys in the number field.
    declareAction(QStringLiteral("anterior"), {[f = passo(&NotaFiscalVenda::NavegarAnterior)](ui::Trigger) { f(); },
                                               btnAnterior, Qt::Key_F7, false, false, edtnumero});
    declareAction(QStringLiteral("proximo"), {[f = passo(&NotaFiscalVenda::NavegarProximo)](ui::Trigger) { f(); },
                                              btnProximo, Qt::Key_F8, false, false, edtnumero});
    teclaNumero(Qt::Key_F9, passo(&NotaFiscalVenda::NavegarMaisProximo));
    // The history form gets the customer of the invoice shown through ClienteAtual, which keeps
    // that value afterwards.
    keys().addAction({Qt::Key_F2, Qt::NoModifier, [this] {
                          ClienteAtual = nota_->query1.field(QStringLiteral("CLIENTE")).asInt();
                          AbrirFormulario(QStringLiteral("Tfrmcons_historico_cliente"), nullptr, true);
                          guardarTitulo();
                      }});
    keys().addAction({Qt::Key_F12, Qt::NoModifier, [this] { lblimportarClick(); }});
    keys().addAction({Qt::Key_F11, Qt::NoModifier, [this] { lblduplicarClick(); }});
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] {
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                          guardarTitulo();
                      }});
    // Enter in the last import field goes on to the items, and in the driver
    // to the financial tab.
    for (const int tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        // Registered for both Return and Enter, as Qt gives the main key and the keypad key
        // different codes. Each action is tied to one field, so elsewhere Enter goes on acting as
        // Tab.
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              pc->setCurrentWidget(dbnota_fiscal_produto);
                              dbnota_fiscal_produto->setFocus();
                          },
                          false, edttotal_importacao_real_});
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              pc->setCurrentWidget(tsfinanceiro_);
                              edtinstrucao_cobranca->codeEdit()->setFocus();
                          },
                          false, edtmotorista});
    }
    keys().setEnterAsTab(true);
    keys().setArrowsMoveFocus(true);
    keys().setEscapeCloses(true);
    keys().letArrowsLeave(dbnota_fiscal_produto);
    dbnota_fiscal_produto->destinoSubida = edtnatureza;
    // Enter on the description of an item without product goes on to the
    // services, or to the carrier when the company bills none.
    dbnota_fiscal_produto->saiNoEnter = [g = dbnota_fiscal_produto] {
        // A closed grid, or an empty one with no row being typed, has nothing to finish, so Enter
        // leaves. A first row still being typed counts as empty too, which is why isEditing() is
        // tested: such a row goes on to the product check and stays in the grid once it has a
        // product.
        auto& d = g->dados;
        if (!d.isActive() || (d.isEmpty() && !d.isEditing()))
            return true;
        return d.field(QStringLiteral("PRODUTO")).asInt() <= 0;
    };
    // The order is the order of preference: services first, then the carrier field.
    dbnota_fiscal_produto->destinosSaida = {dbnota_fiscal_servico, edttransportadora};
    dbnota_fiscal_produto->definirTeclas(keys());
    keys().letArrowsLeave(dbnota_fiscal_servico);
    dbnota_fiscal_servico->destinoSubida = edtnatureza;
    dbnota_fiscal_servico->destinosSaida = {edttransportadora};
    dbnota_fiscal_servico->definirTeclas(keys());
    keys().letArrowsLeave(dbnota_fiscal_referenciada);
    dbnota_fiscal_referenciada->definirTeclas(keys());

    // Only the first change keeps the old number and mode, because later keystrokes would record
    // what is half typed. The pair is taken before NumeroDigitado() runs, so it holds the state
    // from before the typing; deixarNotaPorNumero() consumes it, and loading a row drops it.
    connect(edtnumero, &ui::DataLineEdit::changedByUser, this, [this] {
        // The invoice shown when the number began to be typed: leaving the
        // field with another number leaves it.
        if (!numeroAntes_)
            numeroAntes_ = std::pair{nota_->query1.field(QStringLiteral("NUMERO")).value(), nota_->ModoInclusao};
        nota_->NumeroDigitado();
    });
    // Another invoice shown (a step, the lookup) with the caret in the plate
    // is entered with the plate it holds.
    forgetWithRecord([this] {
        if (nota_->query1.isActive())
            nota_->PlacaEnter();
    });
    connect(ds_, &ui::DataSource::rowLoaded, this, [this] {
        numeroAntes_.reset();
        const auto& q = nota_->query1;
        // A row exists unless the dataset is closed, or is browsing and empty. An invoice being
        // inserted counts, even with nothing stored yet.
        const bool linha = q.isActive() && !(q.state() == db::DatasetState::Browse && q.isEmpty());
        const auto f = [&q](const char* c) { return q.field(QString::fromLatin1(c)); };
        // The record is identified by series and number together, as the same number may exist in
        // two series. Without a row or a number an empty value is reported, meaning no record.
        recordShown(!linha || f("NUMERO").isNull() ? QVariant()
                                                   : QVariant(QVariantList{f("SERIE").value(), f("NUMERO").value()}));
    });
    // The number is looked up only after the invoice shown has been let go. If the user stays,
    // NumeroExit() must not run, or it would replace the invoice just kept.
    connect(edtnumero, &ui::DataLineEdit::left, this, [this] {
        if (deixarNotaPorNumero())
            nota_->NumeroExit(edtnumero->text());
    });
    connect(edtserie, &ui::DataLineEdit::left, this, [this] {
        if (!deixarNotaPorSerie())
            return;
        // The close is queued so that it runs after the field has finished its own focus handling.
        // Closing directly would start taking the screen down from inside a signal of one of its
        // widgets.
        if (!nota_->SerieExit(edtserie->text()))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    });
    // These widgets need work done when they receive the focus, which eventFilter() does. They
    // must all exist by now: the SCAN date comes from paginaFinanceiro(). For the plate the inner
    // code edit is watched, as it is the one that takes the focus.
    for (QWidget* w : {static_cast<QWidget*>(edtnumero), static_cast<QWidget*>(edtdata_emissao),
                       static_cast<QWidget*>(edtdata_saida), static_cast<QWidget*>(edtdata_entrada_nfe_scan),
                       static_cast<QWidget*>(dbnota_fiscal_produto), static_cast<QWidget*>(edtplaca->codeEdit())})
        w->installEventFilter(this);
    connect(edttaxa_conversao_dolar, &ui::DataLineEdit::left, this, [this] { nota_->TaxaConversaoDolarExit(); });
    resize(1180, 700);
}

QWidget* Tfrmmov_nota_fiscal_venda::paginaImportacao()
{
    auto* w = new QWidget(this);
    auto* f = new QFormLayout(w);
    f->addRow(QStringLiteral("Nº Documento (DI/DSI/DA)"), campo(QStringLiteral("NUMERO_DOCUMENTO_IMPORTACAO"), 120));
    f->addRow(QStringLiteral("Data do Registro"), campo(QStringLiteral("DATA_REGISTRO_IMPORTACAO"), 95));
    f->addRow(QStringLiteral("Local de Desembaraço"), campo(QStringLiteral("LOCAL_DESEMBARACO_IMPORTACAO"), 300));
    // The boxes offer only what the NF-e accepts.
    const auto caixa = [&](const char* coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(w);
        c->setObjectName(QStringLiteral("cb") + QString::fromLatin1(coluna).toLower());
        // A blank first choice lets the user leave the column without a value.
        c->setTextItems(QStringList{QString()} + itens);
        c->bind(ds_, QString::fromLatin1(coluna));
        caixasImportacao_ << c;
        return c;
    };
    f->addRow(QStringLiteral("UF de Desembaraço"), caixa("UF_DESEMBARACO_IMPORTACAO", SiglasEstados()));
    f->addRow(QStringLiteral("Data do Desembaraço"), campo(QStringLiteral("DATA_DESEMBARACO_IMPORTACAO"), 95));
    f->addRow(QStringLiteral("Via de Transporte"),
              caixa("VIA_TRANSPORTE",
                    {QStringLiteral("01 - Marítima"), QStringLiteral("02 - Fluvial"), QStringLiteral("03 - Lacustre"),
                     QStringLiteral("04 - Aérea"), QStringLiteral("05 - Postal"), QStringLiteral("06 - Ferroviária"),
                     QStringLiteral("07 - Rodoviária"), QStringLiteral("08 - Conduto / Rede Transmissão"),
                     QStringLiteral("09 - Meios Próprios"), QStringLiteral("10 - Entrada / Saída ficta"),
                     QStringLiteral("11 - Courier"), QStringLiteral("12 - Em Mãos"), QStringLiteral("13 - Por Reboque")}));
    f->addRow(QStringLiteral("Forma de Importação"),
              caixa("FORMA_IMPORTACAO", {QStringLiteral("01 - Por Conta Própria"),
                                         QStringLiteral("02 - Por Conta e Ordem"), QStringLiteral("03 - Por Encomenda")}));
    f->addRow(QStringLiteral("Total Invoice"), campo(QStringLiteral("TOTAL_IMPORTACAO_INVOICE"), 110));
    // Kept in a member because montar() ties Enter in this last field to the move to the item
    // grid.
    edttotal_importacao_real_ = campo(QStringLiteral("TOTAL_IMPORTACAO_REAL"), 110);
    f->addRow(QStringLiteral("Total Imp. R$"), edttotal_importacao_real_);
    return w;
}

// Gives the references page three callbacks into the screen, so that the page can store the
// header, move to the carrier and import items without knowing the other widgets. It must run
// while nota_ and ds_ exist, and the actions themselves run only on use.
QWidget* Tfrmmov_nota_fiscal_venda::paginaReferencias()
{
    referencias_nota::AcoesPaginaReferencias a;
    a.guardarCabecalho = [this] { ds_->storeAll(); };
    a.irParaTransportadora = [this] { focarColuna(QStringLiteral(" Transportadora "), QStringLiteral("TRANSPORTADORA")); };
    a.escolherItens = [this](const DocumentoNotaReferenciada& documento) {
        {
            // The selector lives in its own block and is destroyed before the result is read; its
            // choice stays in the importacao state, not in the dialog.
            Tfrmmov_nota_fiscal_venda_importacao_nota_fiscal seletor(documento, this);
            ui::dialogService().execDialog(seletor);
        }
        guardarTitulo();
        auto escolhidos = importacao::RegistrosSelecionados();
        // Both are needed: the import confirmed and a set of chosen records. Otherwise false is
        // returned before anything on the invoice is touched.
        if (!importacao::ImportacaoDocumento() || !escolhidos)
            return false;
        // Rows still being typed in the grids are given up, and the header is stored, before the
        // imported items are written. The import would otherwise work beside a half-typed row and
        // an outdated header.
        dbnota_fiscal_produto->cancelar();
        dbnota_fiscal_servico->cancelar();
        ds_->storeAll();
        ImportaItensNotaReferenciada(*nota_, *escolhidos, documento.entrada, [](const QString& t) { return Confirmar(t); });
        return true;
    };
    a.aposImportarItens = [this] { aplicarAjustes(); };
    return referencias_nota::PaginaReferenciasNota(*nota_, ds_, this, dbnota_fiscal_referenciada,
                                                   edtmodelo_nota_referenciada, std::move(a));
}

QWidget* Tfrmmov_nota_fiscal_venda::paginaAutorizacao()
{
    auto* w = new QWidget(this);
    auto* l = new QVBoxLayout(w);
    auto* grupo = new QGroupBox(QStringLiteral(" Eventos da NFe "), w);
    auto* g = new QVBoxLayout(grupo);
    dbnota_fiscal_eventos = new eventos_nota::GradeEventosNota(nota_->trnota, grupo);
    dbnota_fiscal_eventos->titulo = kTituloNota;
    dbnota_fiscal_eventos->formulario = QStringLiteral("frmmov_nota_fiscal_venda");
    // A return of this invoice: the screen shows it on its products page.
    dbnota_fiscal_eventos->abrirNota = [this](int serie, int numero) {
        // The order matters: the invoice is loaded first, then the pages are adjusted to it, and
        // only then is the products page chosen, so that the adjustment does not act on the former
        // invoice.
        nota_->IniciarNaSerie(serie, numero);
        aplicarAjustes();
        pc->setCurrentIndex(1);
    };
    g->addWidget(dbnota_fiscal_eventos);
    l->addWidget(grupo, 1);
    return w;
}

// Only lays out the lookup fields montar() has already created; adding them to this layout makes
// the page their parent. Called earlier, it would be handed fields that do not exist yet.
QWidget* Tfrmmov_nota_fiscal_venda::paginaTransportadora()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    g->addWidget(new QLabel(QStringLiteral("Transportadora"), w), 0, 0);
    g->addWidget(edttransportadora, 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Redespacho"), w), 1, 0);
    g->addWidget(edtredespacho, 1, 1, 1, 2);
    auto* tipoRedespacho = new ui::DataComboBox(w);
    tipoRedespacho->setTextItems({QString(), QStringLiteral("CIF"), QStringLiteral("FOB")});
    tipoRedespacho->bind(ds_, QStringLiteral("TIPO_REDESPACHO"));
    g->addWidget(tipoRedespacho, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Modalidade Frete"), w), 2, 0);
    g->addWidget(edtmodalidade_frete, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Placa / UF Placa"), w), 3, 0);
    g->addWidget(edtplaca, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Placa Reboque / UF Reb."), w), 3, 2);
    g->addWidget(edtplaca_reboque, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Motorista"), w), 4, 0);
    g->addWidget(edtmotorista, 4, 1, 1, 3);
    auto* volumes = new QHBoxLayout;
    for (const auto& [rotulo, coluna] : {std::pair{"Quantidade", "QUANTIDADE"}, {"Espécie", "ESPECIE"},
                                         {"Marca", "MARCA"}, {"Numeração", "NUMERO_NOTA"},
                                         {"Peso Bruto", "PESO_BRUTO"}, {"Peso Líquido", "PESO_LIQUIDO"},
                                         {"Volume", "VOLUME"}, {"Cubagem", "CUBAGEM"}}) {
        // The labels hold accented letters and are read as UTF-8; the column names are plain
        // ASCII, for which Latin-1 gives the same text.
        volumes->addWidget(new QLabel(QString::fromUtf8(rotulo), w));
        volumes->addWidget(campo(QString::fromLatin1(coluna), 100));
    }
    g->addLayout(volumes, 5, 0, 1, 4);
    g->setRowStretch(6, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return w;
}

QWidget* Tfrmmov_nota_fiscal_venda::paginaFinanceiro()
{
    auto* w = new QWidget(this);
    auto* g = new QGridLayout(w);
    const std::pair<const char*, ui::DataCodeEdit*> linhas[] = {
        {"Banco", edtbanco},
        {"Instrução Cobrança", edtinstrucao_cobranca},
        {"Plano de Contas", edtplano_contas},
        {"Centro de Custo", edtcentro_custo},
        {"Indicador Pagamento", edtindicador_forma_pagamento},
        {"Tabela de Preço", edttabela_preco_venda},
    };
    int l = 0;
    for (const auto& [rotulo, e] : linhas) {
        auto* r = new QLabel(QString::fromUtf8(rotulo), w);
        // Registering the labels lets aplicarChavesEmpresa() hide the cost centre and price table
        // rows whole. The lookup fields are not made through rotulado(), so it has to be done
        // here.
        rotulos_.insert(e, r);
        g->addWidget(r, l, 0);
        g->addWidget(e, l++, 1, 1, 9);
    }
    // The label stands before both rows of days, so each day is named by it.
    g->addWidget(new QLabel(QStringLiteral("Dias"), w), l, 0, 2, 1, Qt::AlignTop);
    for (int i = 1; i <= 16; ++i) {
        // The number is padded to two digits, giving DIAS_01 to DIAS_16. The fields fill two rows
        // of eight: day 8 lands in the first row, column 8, and day 9 gives (9 - 1) / 8 = 1 and (9
        // - 1) % 8 = 0, the second row, column 1.
        auto* d = campo(QStringLiteral("DIAS_%1").arg(i, 2, 10, QLatin1Char('0')), 45);
        edtdias << d;
        g->addWidget(d, l + (i - 1) / 8, 1 + (i - 1) % 8);
    }
    l += 2;
    g->addWidget(new QLabel(QStringLiteral("Valor Entrada"), w), l, 0);
    g->addWidget(campo(QStringLiteral("VALOR_ENTRADA"), 110), l, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Taxa Dólar"), w), l, 3);
    edttaxa_conversao_dolar = campo(QStringLiteral("TAXA_CONVERSAO_DOLAR_NOVA"), 90);
    // Shown with two decimals but edited with four, so a rate such as 5.4321 reads 5.43 until the
    // field is entered.
    edttaxa_conversao_dolar->setDisplayFormat(QStringLiteral("0.00"));
    edttaxa_conversao_dolar->setEditFormat(QStringLiteral("0.0000"));
    g->addWidget(edttaxa_conversao_dolar, l, 4, 1, 2);
    lbadiantamento = new QLabel(w);
    g->addWidget(lbadiantamento, l + 1, 0, 1, 10);
    l += 2;
    g->addWidget(new QLabel(QStringLiteral("Observações"), w), l, 0, 3, 1, Qt::AlignTop);
    for (int i = 1; i <= 6; ++i) {
        auto* o = campo(QStringLiteral("OBSERVACAO_EXTRA_%1").arg(i, 2, 10, QLatin1Char('0')));
        o->setMaximumLength(70);
        edtobservacoes << o;
        g->addWidget(o, l + (i - 1) / 2, 1 + ((i - 1) % 2) * 5, 1, 5);
    }
    l += 3;
    lbscan_ = new QLabel(QStringLiteral("Entrada SCAN"), w);
    g->addWidget(lbscan_, l, 0);
    edtdata_entrada_nfe_scan = campo(QStringLiteral("DATA_ENTRADA_NFE_SCAN"), 95);
    g->addWidget(edtdata_entrada_nfe_scan, l, 1, 1, 2);
    edtjustificativa_nfe_scan = campo(QStringLiteral("JUSTIFICATIVA_NFE_SCAN"));
    g->addWidget(edtjustificativa_nfe_scan, l, 3, 1, 7);
    g->setRowStretch(l + 1, 1);
    g->setColumnStretch(9, 1);
    return w;
}

// Brings the whole screen in line with the invoice in query1: pages, labels, grids and locks. It
// can be called as often as needed, since each setting is computed afresh from the current state
// and not switched over from the last one. With the header closed there is nothing to go by and it
// returns.
void Tfrmmov_nota_fiscal_venda::aplicarAjustes()
{
    if (!nota_->query1.isActive())
        return;
    const AjusteTela a = nota_->AjustaTelaTipoNota();
    // The NF-e's purpose and form of issue belong to the series the company
    // issues NF-e in, not to every series.
    const bool nfe = nota_->CaminhoEletronico();
    for (QWidget* c : {static_cast<QWidget*>(cbfinalidade_emissao_nfe), static_cast<QWidget*>(cbforma_emissao_nfe)}) {
        c->setVisible(nfe);
        if (QLabel* l = rotulos_.value(c))
            l->setVisible(nfe);
    }
    // The detail grids are reopened on each call, so they follow the invoice now shown even when
    // only the header was loaded.
    itens_nota::ReabrirGradeItens(*dbnota_fiscal_produto, *nota_);
    servicos_nota::ReabrirGradeServicos(*dbnota_fiscal_servico, *nota_);
    pc->setTabVisible(pc->indexOf(tsimportacao_), a.abaImportacao);
    lbbase_substituicao_->setText(a.rotuloBase);
    lbvalor_substituicao_->setText(a.rotuloValor);
    for (ui::DataLineEdit* e : camposImportacao_)
        e->setVisible(a.camposImpostoImportacao);
    for (ui::DataLineEdit* e : camposSubstituicao_)
        e->setVisible(a.camposSubstituicao);
    // The field stays in its place and is only enabled or disabled, whatever the name of the flag
    // suggests.
    edttaxa_conversao_dolar->setEnabled(a.taxaDolarVisivel);
    const QString status = nota_->query1.field(QStringLiteral("STATUS")).asString();
    lbcancelamento->setVisible(status == status_nota::Cancelada);
    lbcancelamento->setText(nota_->query1.field(QStringLiteral("MOTIVO_CANCELAMENTO")).asString());
    // Position 6 is the authorisation page; it shows only for an NF-e authorised or denied.
    pc->setTabVisible(6, status == status_nota::NfeAutorizada || status == status_nota::NfeDenegada);
    pc->setTabVisible(2, ParametroAtivo(QStringLiteral("USA_SERVICO_NOTA_FISCAL_VENDA")));
    // The operation of the invoice decides: only the value 2 shows the page of referenced
    // invoices, while an empty or any other value hides it.
    pc->setTabVisible(3, nota_->AbrirNaturezaOperacao(nota_->query1.field(QStringLiteral("NATUREZA_OPERACAO")).asString())
                             .field(QStringLiteral("USA_NOTA_FISCAL_REFERENCIADA"))
                             .asString() == QLatin1String("2"));
    dbnota_fiscal_referenciada->Reabrir();
    edtmodelo_nota_referenciada->codeEdit()->setReadOnly(!nota_->NotaEditavel);
    for (ui::DataComboBox* c : caixasImportacao_)
        c->setEnabled(nota_->NotaEditavel);
    // The events are those of this company, series, number and XML identification, read from the
    // header now open.
    dbnota_fiscal_eventos->Reabrir(nota_->empresa(), nota_->serie(), nota_->query1.field(QStringLiteral("NUMERO")).asInt(),
                                   nota_->query1.field(QStringLiteral("IDENTIFICACAO_XML")).asString());
    // Locked fields show as such; the dataset refuses them anyway.
    const QStringList& abertas = ColunasAbertasNotaBloqueada();
    for (ui::DataLineEdit* e : campos_)
        if (e != edtnumero && e != edtserie && e != edtnsu && e != edtstatus && e->fieldName() != QLatin1String("TOTAL"))
            e->setReadOnly((!nota_->NotaEditavel && !abertas.contains(e->fieldName())) ||
                           (a.totaisSomenteLeitura && ColunasTotaisImpostoNota().contains(e->fieldName())));
    for (ui::DataCodeEdit* e : referencias_)
        e->codeEdit()->setReadOnly(!nota_->NotaEditavel && e != edtrepresentante);
    // The due-dates form edits the last three observation lines of a stored invoice.
    const bool gravada = nota_->query1.state() != db::DatasetState::Insert;
    for (int i = 3; i < edtobservacoes.size(); ++i)
        edtobservacoes[i]->setReadOnly(gravada || !nota_->NotaEditavel);
    const bool scan = nota_->query1.field(QStringLiteral("FORMA_EMISSAO_NFE")).asString() == QLatin1String("SCAN");
    edtdata_entrada_nfe_scan->setVisible(scan);
    edtjustificativa_nfe_scan->setVisible(scan);
    lbscan_->setVisible(scan);
    const QString adiantamento = nota_->MostraContasAdiantamento();
    lbadiantamento->setText(adiantamento);
    lbadiantamento->setVisible(!adiantamento.isEmpty());
    // Plates only for customers in the company's state or abroad.
    const bool placas = !nota_->ClienteInterestadual();
    edtplaca->setEnabled(placas);
    edtplaca_reboque->setEnabled(placas);
    // Moves on only from the import page. A user working on another page is not pulled away when
    // the screen is adjusted again.
    if (a.ativaProdutos && pc->currentIndex() == 0)
        pc->setCurrentIndex(1);
}

// Paints the given link blue and the other black; a null argument turns both black. The palette's
// link colour is the one set, since Qt draws rich-text links with it.
void Tfrmmov_nota_fiscal_venda::destacarAtalho(QLabel* ativo)
{
    for (QLabel* l : {lblimportar, lblduplicar}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Link, l == ativo ? Qt::blue : Qt::black);
        l->setPalette(p);
    }
}

void Tfrmmov_nota_fiscal_venda::mouseMoveEvent(QMouseEvent* evento)
{
    destacarAtalho(nullptr);
    ui::Screen::mouseMoveEvent(evento);
}

// Runs the entry rules of the watched fields as they gain the focus. It only looks on: the event
// goes to the base class afterwards, so the widget still handles its own focus.
bool Tfrmmov_nota_fiscal_venda::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn) {
        // The text is selected so that typing replaces the number at once.
        if (objeto == edtnumero) {
            nota_->NumeroEnter();
            edtnumero->selectAll();
        } else if (objeto == edtplaca->codeEdit()) {
            // Back from a question or the lookup is no new entering.
            if (ui::focusMovedByUser(evento))
                nota_->PlacaEnter();
        } else if (objeto == edtdata_emissao) {
            // The date text is handed over on entry, before the user can change it.
            nota_->DataEnter(QStringLiteral("EMISSAO"), edtdata_emissao->text());
        } else if (objeto == edtdata_saida) {
            nota_->DataEnter(QStringLiteral("DATA_SAIDA"), edtdata_saida->text());
        } else if (objeto == edtdata_entrada_nfe_scan) {
            nota_->DataEnter(QStringLiteral("DATA_ENTRADA_NFE_SCAN"), edtdata_entrada_nfe_scan->text());
        } else if (objeto == dbnota_fiscal_produto && nota_->NotaEditavel) {
            // Entering the items stores the header first.
            ds_->storeAll();
            if (nota_->Gravar(false))
                nota_->ModoInclusao = modo_inclusao::Gravada;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}

// Hides by company setting, once per showing. These switches do not depend on the invoice, which
// is why they are not part of aplicarAjustes().
void Tfrmmov_nota_fiscal_venda::aplicarChavesEmpresa()
{
    // Fields of what the company does not use are hidden with their labels.
    const std::pair<QWidget*, const char*> chaves[] = {
        {edttabela_preco_venda, "UTILIZA_TABELA_PRECO_VENDA"},
        {edtcentro_custo, "USA_CENTRO_CUSTO_FINANCEIRO"},
        {edtnsu, "UTILIZA_NSU_UNICA_NOTA_FISCAL"},
    };
    for (const auto& [campo, chave] : chaves) {
        const bool ativo = ParametroAtivo(QString::fromLatin1(chave));
        campo->setVisible(ativo);
        if (QLabel* l = rotulos_.value(campo))
            l->setVisible(ativo);
    }
}

void Tfrmmov_nota_fiscal_venda::screenShown()
{
    guardarTitulo();
    aplicarChavesEmpresa();
    // The number is taken from the global before anything else can change it, and the global goes
    // back to 0 once used, so the next showing does not reopen the same invoice.
    int numero = NumeroDocumento;
    if (!serieRecusada_.isEmpty()) {
        // The number named belongs to that series: a new invoice instead.
        MensagemAtencao(QStringLiteral("Série %1 Inválida. A Nota Fiscal será emitida na Série %2. Verifique...")
                            .arg(serieRecusada_)
                            .arg(nota_->serie()));
        numero = 0;
    }
    nota_->Iniciar(numero);
    NumeroDocumento = 0;
    // The adjustment follows the load because it reads the header, and fitting comes after it,
    // when what is visible has been settled.
    aplicarAjustes();
    ui::fitToScreen(this);
    edtnumero->setFocus();
    edtnumero->selectAll();
}

// True when there is something to lose: a header being edited with a typed field other than number
// and series, or a row pending in a grid. Both conditions on the header are needed, as typed text
// alone on a dataset that is not editing changes nothing.
bool Tfrmmov_nota_fiscal_venda::alteracoesDigitadas() const
{
    // A number or a series typed to go to another invoice is no change of
    // the one shown.
    const std::vector<const ui::DataBinding*> digitados = ds_->typedControls();
    const bool cabecalho = std::any_of(digitados.begin(), digitados.end(), [this](const ui::DataBinding* b) {
        // The casts bring the fields to the DataBinding base, the type typedControls() lists, so
        // that like pointers are compared.
        return b != static_cast<const ui::DataBinding*>(edtnumero) && b != static_cast<const ui::DataBinding*>(edtserie);
    });
    return (nota_->query1.isActive() && nota_->query1.isEditing() && cabecalho) || EntradaPendente(*this);
}

// Settles what was typed before the invoice is left, and answers whether the caller may go on.
// Callers must stop at false. The message and the choice belong to DeixarDigitacao(); this method
// supplies the test for changes and the save.
bool Tfrmmov_nota_fiscal_venda::deixarNota(bool fechando)
{
    return DeixarDigitacao([this] { return alteracoesDigitadas(); },
                           [this] {
                               // The action gives no result back, so btnGravarClick() leaves it in
                               // notaGravada_. It is cleared first because that method returns
                               // early, without setting it, when a grid row is refused; an old
                               // true would then let the invoice be left unsaved.
                               notaGravada_ = false;
                               runAction(QStringLiteral("gravar"), ui::Trigger::Button);
                               return notaGravada_;
                           },
                           fechando);
}

// Decides whether a number typed over the shown one may be followed. With 120 shown and 95 typed,
// the two differ and the user is asked if there are changes; typing 120 again ends with equal
// values and no question.
bool Tfrmmov_nota_fiscal_venda::deixarNotaPorNumero()
{
    // Taken and emptied in one step, so leaving the field a second time without typing does not
    // ask again.
    const auto antes = std::exchange(numeroAntes_, std::nullopt);
    if (!antes || !nota_->query1.isActive() || nota_->query1.field(QStringLiteral("NUMERO")).value() == antes->first)
        return true;
    // Two modes are in play: the one since the typing began, kept here, and the one from before
    // it, in the pair. Staying on the invoice brings back the older; going on restores the one
    // kept here, because the save inside deixarNota() may have changed it.
    const int modo = nota_->ModoInclusao;
    if (!DeixarPorOutroCodigo(*edtnumero, antes->first, [this] { return deixarNota(); })) {
        nota_->ModoInclusao = antes->second;
        return false;
    }
    // A save may have started another invoice: the number typed goes on as typed.
    nota_->ModoInclusao = modo;
    return true;
}

bool Tfrmmov_nota_fiscal_venda::deixarNotaPorSerie()
{
    // Another series starts a new invoice: the one shown is let go first,
    // with its own series shown while the user answers.
    bool numero = false;
    // The leading zero makes an empty field read as series 0, and 2 read as 02, still 2. Text such
    // as A1 becomes 0A1 and fails to convert; then true is returned with no question and
    // SerieExit() deals with it.
    const int outra = (QStringLiteral("0") + edtserie->text().trimmed()).toInt(&numero);
    if (!nota_->query1.isActive() || !numero || outra == nota_->serie())
        return true;
    return DeixarPorOutroCodigo(*edtserie, nota_->serie(), [this] { return deixarNota(); });
}

// Passes true to say that the screen is closing, not moving to another invoice; false keeps it
// open.
bool Tfrmmov_nota_fiscal_venda::screenMayClose()
{
    return deixarNota(true);
}

// By now the user has settled the changes, so an edit still open is cancelled and not saved. The
// number and the title observation are cleared because they outlive this screen.
void Tfrmmov_nota_fiscal_venda::screenClosing()
{
    if (nota_->query1.isEditing())
        nota_->query1.cancel();
    NumeroDocumento = 0;
    importacao::LimparObservacaoTitulo();
}

void Tfrmmov_nota_fiscal_venda::btnGravarClick(ui::Trigger trigger)
{
    // The rows typed in the item, service and reference grids are stored
    // first, as leaving each grid stores them; a refused one stops the save.
    if (!GravarEntradasPendentes(*this))
        return;
    guardarTitulo();
    // Stored after the grids accepted their rows and right before the save, so that Gravar() sees
    // the last field typed even if the caret is still in it.
    ds_->storeAll();
    notaGravada_ = nota_->Gravar(trigger == ui::Trigger::Button || trigger == ui::Trigger::Key);
}

// Clears without asking; a caller that may hold typed changes must run deixarNota() first, as the
// F5 action does.
void Tfrmmov_nota_fiscal_venda::btnLimparClick()
{
    guardarTitulo();
    nota_->Limpar(NumeroDocumento);
}

void Tfrmmov_nota_fiscal_venda::btnExcluirClick()
{
    guardarTitulo();
    nota_->Excluir();
}

void Tfrmmov_nota_fiscal_venda::PesquisarNota()
{
    PedidoPesquisa p;
    p.indiceNome = QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
    p.modo = QStringLiteral("s");
    const RespostaPesquisa r =
        Pesquisar(p, [] { AbrirFormulario(QStringLiteral("Tfrmcons_nota_fiscal_venda"), nullptr, true); });
    guardarTitulo();
    // The invoice chosen takes the place of the one shown: what was typed
    // there is asked about first, as a step asks.
    if (r.escolheu() && deixarNota())
        nota_->AbrirEscolhida(r.codigo);
}

// Brings a page forward and focuses the field bound to a column. The page name must match the tab
// text exactly, blanks included, as in " Transportadora "; an empty name keeps the current page.
// An unknown column moves no focus, though the page may already have changed.
void Tfrmmov_nota_fiscal_venda::focarColuna(const QString& aba, const QString& coluna)
{
    for (int i = 0; i < pc->count(); ++i)
        if (!aba.isEmpty() && pc->tabText(i) == aba)
            pc->setCurrentIndex(i);
    QWidget* alvo = nullptr;
    // This name stands for the item grid as a whole and not for a header column. Once a target is
    // found, the two searches below leave it alone.
    if (coluna == QLatin1String("IT_NOTA"))
        alvo = dbnota_fiscal_produto;
    for (ui::DataLineEdit* e : campos_)
        if (!alvo && e->fieldName() == coluna)
            alvo = e;
    for (ui::DataCodeEdit* e : referencias_)
        if (!alvo && e->codeEdit()->fieldName() == coluna)
            alvo = e->codeEdit();
    if (alvo)
        alvo->setFocus();
}

// Called by nota_ as the follow-up of a save: export data when the invoice is marked for it, then
// due dates, then either the NF-e or the printing, never both. False tells the save that a step
// was refused.
bool Tfrmmov_nota_fiscal_venda::seguimentoGravacao()
{
    const auto f = [this](const char* c) { return nota_->query1.field(QString::fromLatin1(c)); };
    if (f("NOTA_FISCAL_EXPORTACAO").asString() == QLatin1String("2")) {
        // The export form finds its invoice through these two globals, so they are set right
        // before it opens.
        SerieDocumento = f("SERIE").asString();
        NumeroDocumento = f("NUMERO").asInt();
        AbrirFormulario(QStringLiteral("Tfrmmov_nota_fiscal_venda_dados_exportacao"), nullptr, true);
        guardarTitulo();
    }
    // A refused or failed instalment run ends the save before the printing.
    if (!btnvencimentoClick(ui::Trigger::Program))
        return false;
    // A refused hand-over leaves the stored invoice open, not the next one.
    if (nota_->CaminhoEletronico())
        return impressao_nota::GerarNFe(*nota_, false);
    btnimprimirClick();
    return true;
}

void Tfrmmov_nota_fiscal_venda::btnimprimirClick()
{
    guardarTitulo();
    ds_->storeAll();
    auto impressao = CriarImpressaoDocumentos();
    impressao_nota::Imprimir(*nota_, *impressao);
}

// Also called by btnvencimentoClick() with the program trigger. Only a click on the button passes
// true to GerarNFe(), so the two cases can be told apart there.
void Tfrmmov_nota_fiscal_venda::btnxmlClick(ui::Trigger trigger)
{
    guardarTitulo();
    ds_->storeAll();
    impressao_nota::GerarNFe(*nota_, trigger == ui::Trigger::Button);
}

void Tfrmmov_nota_fiscal_venda::btnvisualizarClick()
{
    guardarTitulo();
    impressao_nota::Visualizar(*nota_);
}

// Collects what the import needs from the screen, the forms, the clearing, the focus and the
// questions, and leaves the work to ImportarProdutosNota(). The header is stored first so the
// import reads what was typed.
void Tfrmmov_nota_fiscal_venda::lblimportarClick()
{
    ds_->storeAll();
    TelasImportacaoNota telas;
    telas.abrirModal = [this](const QString& classe) {
        AbrirFormulario(classe, nullptr, true);
        guardarTitulo();
    };
    telas.limpar = [this] { btnLimparClick(); };
    telas.focar = nota_->focar;
    DialogosImportacaoNota d;
    d.confirmar = [](const QString& t) { return Confirmar(t); };
    d.pedirTaxaDolar = []() -> std::optional<QString> {
        // The rate is asked through the general query form, which is driven by globals: they are
        // set before it opens and the answer is read from TextoPesquisa. Clearing that text keeps
        // an earlier search from appearing as the rate. Cancelling returns no value, which differs
        // from an empty text confirmed.
        ModoPesquisa = QStringLiteral("a");
        TextoPesquisa.clear();
        RotuloPesquisa = QStringLiteral("Informe a Taxa de Conversão do Dólar");
        if (!MostrarConsulta())
            return std::nullopt;
        return TextoPesquisa;
    };
    if (ImportarProdutosNota(*nota_, telas, d, ParametrosImportacaoNota::daEmpresaAtual()))
        aplicarAjustes();
}

void Tfrmmov_nota_fiscal_venda::lblduplicarClick()
{
    ds_->storeAll();
    if (!Confirmar(QStringLiteral("Desejas Duplicar o Registro Selecionado?")))
        return;
    // Series and number are noted before deixarNota(), because a save made there may leave another
    // invoice on the screen. The copy must come from the one the user confirmed.
    const int serie = nota_->query1.field(QStringLiteral("SERIE")).asInt();
    const int numero = nota_->query1.field(QStringLiteral("NUMERO")).asInt();
    // The copy is made from the stored invoice and takes its place: what was
    // typed is stored, dropped or kept as the user answers.
    if (!deixarNota())
        return;
    duplicacao_nota::DuplicarNota(*nota_, serie, numero, [](const QString& t) { return Confirmar(t); });
    guardarTitulo();
    aplicarAjustes();
}

// Opens the due dates of the stored invoice and reads the header again afterwards. True means the
// form was run, false that the preparation was refused; the NF-e started at the end does not
// affect the answer.
bool Tfrmmov_nota_fiscal_venda::btnvencimentoClick(ui::Trigger trigger)
{
    guardarTitulo();
    const auto documento = vencimentos_nota::PrepararVencimentos(*nota_);
    // Done before the result is tested, so the screen is current even when the preparation is
    // refused.
    aplicarAjustes();
    if (!documento)
        return false;
    {
        Tfrmmov_nota_fiscal_venda_vencimento vencimentos(*documento, this);
        ui::dialogService().execDialog(vencimentos);
    }
    guardarTitulo();
    // The form stored the delivery address and observations: the header is
    // read again so its next save does not write the old ones back.
    nota_->AbrirCabecalho(documento->chave.numero);
    aplicarAjustes();
    const QString status = nota_->query1.field(QStringLiteral("STATUS")).asString();
    // Only the user's own click goes on to the NF-e, and only while the invoice is pending or just
    // generated. After a save, seguimentoGravacao() takes that step itself.
    if (trigger == ui::Trigger::Button && nota_->CaminhoEletronico() &&
        (status == QLatin1String("Pendente") || status == QLatin1String("NFE Gerada")))
        btnxmlClick(ui::Trigger::Program);
    return true;
}
