/*
 * Drives the entry screen of a transport bill (CT-e): header, parties, carried documents, freight
 * values and receivable titles. Controls are bound to the current record through dsquery; handlers
 * call storeAll, read columns with texto and valor, let rule functions decide, and write the
 * answers back through definirColunas. Picking a party copies its register into the bill, may
 * propose an operation nature, and that nature settles the ICMS rate. The series sits in one
 * shared int that scopes the key, the item rows and the titles. A save is checked, completed with
 * the ICMS split, then followed by the companion program and the titles.
 */
#include "transport/umov_conhecimento_transporte.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "receivables/baixa_receber.h"
#include "receivables/umov_contas_receber_condicao_pagamento.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "taxes/icms.h"
#include "taxes/leitura_icms.h"
#include "transport/dacte.h"
#include "transport/participantes_cte.h"
#include "transport/regras_cte.h"
#include "transport/serie_documento.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The series a CT-e's receivable titles are kept under: its own, so CT-e of
// two series numbered alike never share titles. A CT-e of another series
// saved before kept them in series 1; they are still its own while no CT-e
// of series 1 has its number and consignee.
int SerieTitulosConhecimento(db::Transaction& tr, int serie, int numero, int destinatario)
{
    // For series 1 the bill's own series and the older fallback series are the same, so there is
    // nothing to choose and no query is run.
    if (serie == 1)
        return 1;
    // RDB$DATABASE holds a single row, so the three counts come back together as one record. Their
    // order matters to the code below: field 0 counts titles under the bill's own series, field 1
    // titles under series 1, and field 2 bills of series 1 with the same number and consignee.
    db::Query q(tr, QStringLiteral(
                        "SELECT (SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CT' AND CLIENTE = :C "
                        "AND NUMERO = :N AND SERIE = :S), (SELECT COUNT(*) FROM RECEBER WHERE EMPRESA = :E AND "
                        "DOCUMENTO = 'CT' AND CLIENTE = :C AND NUMERO = :N AND SERIE = 1), (SELECT COUNT(*) FROM "
                        "CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = 1 AND NUMERO = :N AND DESTINATARIO = "
                        ":C) FROM RDB$DATABASE"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), destinatario);
    q.setInt(QStringLiteral("N"), numero);
    q.setInt(QStringLiteral("S"), serie);
    q.open();
    const bool proprios = q.field(0).asInt() > 0, anteriores = q.field(1).asInt() > 0,
               outroNaSerie1 = q.field(2).asInt() > 0;
    // Series 1 is answered only when the bill has no titles of its own, series 1 has some, and no
    // series 1 bill could claim them. Bill 150 of series 2 with counts 0, 4, 0 gives 1; with 0, 4,
    // 1 those four belong to the other bill and the answer is 2; with 0, 0, 0 it is also 2, which
    // is where new titles then go.
    return !proprios && anteriores && !outroNaSerie1 ? 1 : serie;
}

// Used both by the screen's declaration and by the constructor when it lists the table's columns,
// so the two must keep naming the same table.
const QString TabelaCte = QStringLiteral("CONHECIMENTO_TRANSPORTE");
// Written by the companion once the row exists: a save of the screen never
// overwrites them.
const QStringList ColunasDoCompanheiroCte = {QStringLiteral("STATUS"), QStringLiteral("IDENTIFICACAO_ARQUIVO_XML_CTE"),
                                             QStringLiteral("PROTOCOLO_ENVIO_CTE"), QStringLiteral("NUMERO_LOTE_CTE")};

// Builds what the base screen needs to know of the table: number as key, series as scope,
// consignee name as description. The series is passed as a shared pointer and not as a value,
// because the declaration outlives this call while the user goes on changing the series.
DeclaracaoCadastro declaracaoCte(const std::shared_ptr<int>& serie)
{
    DeclaracaoCadastro d;
    d.tabela = TabelaCte;
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("NOME_DESTINATARIO");
    d.descricaoObrigatoria = false;
    d.colunaEscopo = QStringLiteral("SERIE");
    // The lambda keeps its own share of the pointer and reads the int when it is called. A series
    // changed later through *serie_ is therefore seen here without rebuilding the declaration.
    d.valorEscopo = [serie] { return QVariant(*serie); };
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.classeConsulta = QStringLiteral("Tfrmcons_conhecimento_transporte");
    d.indiceNome = QStringLiteral("IDXEMISSAO_CONHECIMENTO_TRANSP");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.novoRegistroSomentePeloBotao = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já havia sido utilizado por outro usuário. O Conhecimento "
                                           "de Transporte foi gravado com o número %2.");
    d.mensagemRegistroBloqueado = QStringLiteral("O Registro está sendo utilizado por outro usuário. Verifique...");
    return d;
}

// Hands back the control it was given, so it can be wrapped around the call that creates the
// field. The same format serves display and editing; a caller that needs other decimals sets them
// afterwards, as the invoice quantity does with four.
ui::DataLineEdit* valorMonetario(ui::DataLineEdit* e, const QString& formato = QStringLiteral("0.00"))
{
    e->setDisplayFormat(formato);
    e->setEditFormat(formato);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(110);
    return e;
}

// Besides refusing typing, the field is taken out of the focus order, so Tab and Enter pass over
// values that are copied or calculated. Returns the same control to allow wrapping a creation
// call.
ui::DataLineEdit* somenteLeitura(ui::DataLineEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Reads one customer of the current company into the plain struct the party rules work with. The
// result is empty when the code does not exist. A sales block does not stop the read: its reason
// goes out through bloqueio, which may be null when the caller has no interest in it, and the
// caller decides what to do with it.
std::optional<ClienteParticipanteCte> lerClienteCte(db::Transaction& tr, int codigo, std::optional<QString>* bloqueio)
{
    // PAIS is joined with a left join so that a customer with no country, or with one that is not
    // registered, is still found and merely has no country name.
    db::Query q(tr, QStringLiteral(
                        "SELECT C.CADASTRO, C.NOME, C.FANTASIA, C.ENDERECO, C.NUMERO_ENDERECO, C.BAIRRO, C.CEP, "
                        "C.CODIGO_CIDADE, C.CIDADE, C.ESTADO, C.CNPJ_CPF, C.IE_RG, C.TIPO_IE, C.FONE, C.PAIS, "
                        "P.NOME NOME_PAIS, C.CONSUMIDOR_FINAL, C.LOCAL_ENTREGA, C.ENDERECO_ENTREGA, "
                        "C.NUMERO_ENDERECO_ENTREGA, C.BAIRRO_ENTREGA, C.CEP_ENTREGA, C.CODIGO_CIDADE_ENTREGA, "
                        "C.CIDADE_ENTREGA, C.ESTADO_ENTREGA, C.CNPJ_CPF_ENTREGA, C.BLOQUEAR_VENDA, "
                        "C.MOTIVO_BLOQUEAR_VENDA FROM CLIENTE C LEFT JOIN PAIS P ON P.CADASTRO = C.PAIS "
                        "WHERE C.EMPRESA = :E AND C.CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // Text columns are trimmed on the way in, so padding from the database reaches neither the
    // comparisons (states, registration kinds) nor the columns copied into the bill.
    const auto t = [&](const char* c) { return q.field(QString::fromLatin1(c)).asString().trimmed(); };
    const auto i = [&](const char* c) { return q.field(QString::fromLatin1(c)).asInt(); };
    ClienteParticipanteCte r;
    r.cadastro = i("CADASTRO");
    r.nome = t("NOME");
    r.fantasia = t("FANTASIA");
    r.endereco = t("ENDERECO");
    r.numeroEndereco = t("NUMERO_ENDERECO");
    r.bairro = t("BAIRRO");
    r.cep = t("CEP");
    r.codigoCidade = i("CODIGO_CIDADE");
    r.cidade = t("CIDADE");
    r.estado = t("ESTADO");
    r.cnpjCpf = t("CNPJ_CPF");
    r.ieRg = t("IE_RG");
    r.tipoIe = t("TIPO_IE");
    r.fone = t("FONE");
    r.pais = i("PAIS");
    r.nomePais = t("NOME_PAIS");
    r.consumidorFinal = t("CONSUMIDOR_FINAL");
    r.localEntrega = t("LOCAL_ENTREGA");
    r.enderecoEntrega = t("ENDERECO_ENTREGA");
    r.numeroEnderecoEntrega = t("NUMERO_ENDERECO_ENTREGA");
    r.bairroEntrega = t("BAIRRO_ENTREGA");
    r.cepEntrega = t("CEP_ENTREGA");
    r.codigoCidadeEntrega = i("CODIGO_CIDADE_ENTREGA");
    r.cidadeEntrega = t("CIDADE_ENTREGA");
    r.estadoEntrega = t("ESTADO_ENTREGA");
    r.cnpjCpfEntrega = t("CNPJ_CPF_ENTREGA");
    // The optional is filled even when the registered reason is blank. Callers must test whether
    // it holds a value, not whether its text is empty, or a block without a reason would go
    // unnoticed.
    if (bloqueio && t("BLOQUEAR_VENDA") == QLatin1String("2"))
        *bloqueio = t("MOTIVO_BLOQUEAR_VENDA");
    return r;
}

// Reads one carrier of the current company. Its register is asked for no city code: the address
// city is matched by name, ignoring case, together with the state, since the same city name can
// exist in more than one state. The result is empty when the carrier does not exist.
std::optional<TransportadoraCte> lerTransportadoraCte(db::Transaction& tr, int codigo)
{
    // The city code and country come from the city of the carrier's address.
    db::Query q(tr, QStringLiteral("SELECT T.CADASTRO, T.NOME, T.FANTASIA, T.ENDERECO, T.NUMERO_ENDERECO, T.BAIRRO, "
                                   "T.CEP, T.CIDADE, T.ESTADO, T.CNPJ_CPF, T.IE_RG, T.FONE, "
                                   "(SELECT FIRST 1 CI.CADASTRO FROM CIDADE CI WHERE UPPER(CI.NOME) = UPPER(T.CIDADE) "
                                   "AND CI.ESTADO = T.ESTADO) CODIGO_CIDADE, "
                                   "(SELECT FIRST 1 CI.PAIS FROM CIDADE CI WHERE UPPER(CI.NOME) = UPPER(T.CIDADE) "
                                   "AND CI.ESTADO = T.ESTADO) PAIS FROM TRANSPORTADORA T "
                                   "WHERE T.EMPRESA = :E AND T.CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto t = [&](const char* c) { return q.field(QString::fromLatin1(c)).asString().trimmed(); };
    TransportadoraCte r;
    r.cadastro = q.field(QStringLiteral("CADASTRO")).asInt();
    r.nome = t("NOME");
    r.fantasia = t("FANTASIA");
    r.endereco = t("ENDERECO");
    r.numeroEndereco = t("NUMERO_ENDERECO");
    r.bairro = t("BAIRRO");
    r.cep = t("CEP");
    r.cidade = t("CIDADE");
    r.estado = t("ESTADO");
    r.cnpjCpf = t("CNPJ_CPF");
    r.ieRg = t("IE_RG");
    r.fone = t("FONE");
    r.codigoCidade = q.field(QStringLiteral("CODIGO_CIDADE")).asInt();
    r.pais = q.field(QStringLiteral("PAIS")).asInt();
    // The country is known only if the city was matched, so its name is looked up only for a
    // positive code. Otherwise nomePais keeps its initial value and the carrier is still returned.
    if (r.pais > 0) {
        db::Query p(tr, QStringLiteral("SELECT NOME FROM PAIS WHERE CADASTRO = :P"));
        p.setInt(QStringLiteral("P"), r.pais);
        p.open();
        if (!p.isEmpty())
            r.nomePais = p.field(0).asString().trimmed();
    }
    return r;
}

} // namespace

// Creates the shared series before anything else and delegates. The declaration handed to the base
// class has to capture it, and at that moment the members of this class do not exist yet, so
// serie_ itself could not be used.
Tfrmmov_conhecimento_transporte::Tfrmmov_conhecimento_transporte(QWidget* parent)
    : Tfrmmov_conhecimento_transporte(std::make_shared<int>(0), parent)
{
}

// The base class is initialised before the members, so declaracaoCte copies the shared pointer
// first and only then is the parameter moved into serie_. From here on the declaration and the
// screen point to the same int.
Tfrmmov_conhecimento_transporte::Tfrmmov_conhecimento_transporte(std::shared_ptr<int> serie, QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_conhecimento_transporte"), QStringLiteral("Conhecimento de Transporte..."),
                       declaracaoCte(serie), parent),
      serie_(std::move(serie))
{
    // The company's parameters are opened before the line below reads the default series from
    // them. The value is assigned through the pointer; replacing the pointer would leave the
    // declaration looking at the old int.
    AbrirParametrosEmpresa();
    *serie_ = ParsisEmpresaAtual().inteiro(parsis::Coluna::SERIE_CONHECIMENTO_TRANSPORTE);
    // The library is held while the screen is open; nothing of it is called.
    CarregarDllCte();
    // The registration kinds shown beside the consignee and the payer.
    query1->addCalculatedField(QStringLiteral("TIPO_IE_DESTINATARIO_DESCRICAO"), db::FieldType::VarChar, 20);
    query1->addCalculatedField(QStringLiteral("TIPO_IE_TOMADOR_DESCRICAO"), db::FieldType::VarChar, 20);
    // The access key is not a stored column of its own here: it is calculated from the XML file
    // identification, one of the columns the companion writes, so it follows whatever is in the
    // loaded row.
    query1->addCalculatedField(QStringLiteral("CHAVE_ACESSO"), db::FieldType::VarChar, 44);
    query1->onCalcFields = [](db::RecordSet& r) {
        const auto texto = [&r](const QString& c) {
            const db::Field f = r.field(c);
            return f.asString().trimmed();
        };
        // Column names are composed from the party. For DESTINATARIO it reads TIPO_IE_DESTINATARIO
        // and IE_RG_DESTINATARIO and fills TIPO_IE_DESTINATARIO_DESCRICAO. A further party would
        // need its calculated field declared above as well as its name in this list.
        for (const QString parte : {QStringLiteral("DESTINATARIO"), QStringLiteral("TOMADOR")})
            r.field(QStringLiteral("TIPO_IE_") + parte + QStringLiteral("_DESCRICAO"))
                .setString(DescreverTipoInscricaoEstadual(texto(QStringLiteral("TIPO_IE_") + parte),
                                                          texto(QStringLiteral("IE_RG_") + parte)));
        r.field(QStringLiteral("CHAVE_ACESSO"))
            .setString(ChaveAcessoConhecimento(texto(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML_CTE"))));
    };
    // The base screen's code field serves as the bill number. edtnumero is a second name for the
    // same control, not another field, so whatever the base does with edtCadastro happens to it
    // too.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));

    edtserie = MontarCampoSerie(*this, *serie_);
    connect(edtserie, &QLineEdit::editingFinished, this, [this] { serieSaiu(); });

    // The three builders run before the grid wiring at the end of this constructor, which uses
    // controls they create: the payer code and the grids from the tabs, the invoice quantity and
    // the freight components from the footer.
    montarCabecalho();
    montarAbas();
    montarRodape();

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { imprimirConhecimento(); });
    // The frame's lookup button and F4 in the number run the bill's own lookup.
    declareAction(QStringLiteral("pesquisar"), {[this](ui::Trigger) { pesquisarConhecimento(); }, nullptr, 0});
    // The payment condition and the DACTE printing are kept as replaceable functions. Their
    // callers, oferecerTitulos and imprimirConhecimento, test that the function is set before
    // calling it, so clearing one turns that step off without an error.
    abrirCondicaoPagamento = [this](const DocumentoTitulos& d) {
        Tfrmmov_contas_receber_condicao_pagamento condicao(d, this);
        ui::dialogService().execDialog(condicao);
    };
    imprimirDacte = [this](int serie, int numero) { ImprimirDacte(serie, numero, this); };

    montar();
    // Every column is inserted; the companion's answers are never updated.
    QStringList gravadas;
    // The list is taken from the table as it is in the database, so a new column is saved without
    // a change here. Company, series and number are left out because they are the key. A new
    // column that the companion fills must be added to ColunasDoCompanheiroCte, or a save of this
    // screen would write back the old value it had loaded.
    for (const db::ColumnInfo& c : dm->Interbase.columns(TabelaCte)) {
        const QString nome = c.name.trimmed();
        if (nome != QLatin1String("EMPRESA") && nome != QLatin1String("SERIE") && nome != QLatin1String("NUMERO")
            && !ColunasDoCompanheiroCte.contains(nome))
            gravadas << nome;
    }
    definirColunasGravadas(gravadas);
    // Enter on the first column of the empty last row leaves the grid: to the
    // payer's tab when the payer is another party, else to the quantities.
    dbdocumentos_fiscais_nfe->colunaSaida = dbdocumentos_fiscais_nfe->colunaChave = QStringLiteral("ARQUIVO_XML_NFE");
    // In the paper invoice grid the two roles fall on different columns: the user leaves from the
    // series, the first column, while the number is the key column, the same one that
    // linhaIntocada looks at.
    dbdocumentos_fiscais_nota_fiscal->colunaSaida = QStringLiteral("SERIE_NOTA_FISCAL");
    dbdocumentos_fiscais_nota_fiscal->colunaChave = QStringLiteral("NUMERO_NOTA_FISCAL");
    for (GradeDetalhe* g : {dbdocumentos_fiscais_nfe, dbdocumentos_fiscais_nota_fiscal}) {
        g->destinoSaida = edtquantidade_nota_fiscal;
        // The destination is chosen when the grid is left and not now, since the payer kind can
        // change while the screen is open. The casts give both branches a common type, which the
        // conditional operator requires. FocarNaPagina is used because the payer's code sits on
        // another tab.
        g->sair = [this] {
            FocarNaPagina(texto(QStringLiteral("TIPO_TOMADOR_SERVICO")) == QLatin1String("Outro")
                              ? static_cast<QWidget*>(edttomador->codeEdit())
                              : static_cast<QWidget*>(edtquantidade_nota_fiscal));
        };
        g->colunaSubida = g == dbdocumentos_fiscais_nfe ? QStringLiteral("ARQUIVO_XML_NFE")
                                                        : QStringLiteral("SERIE_NOTA_FISCAL");
        // Going up from the grid leads to the last freight component, VALOR_OUTROS. The list is
        // filled by montarRodape; called before it, last() would be applied to an empty list.
        g->destinoSubida = componentesFrete.last();
        g->definirTeclas(keys());
    }
}

// LiberarDllCte can be called more than once for the same screen: here, in screenClosing and
// before the companion is started. It has to bear a repeated call.
Tfrmmov_conhecimento_transporte::~Tfrmmov_conhecimento_transporte()
{
    LiberarDllCte();
}

// Beyond the base's own closing and the release of the library, the global document number is set
// to zero, so that the next screen that looks at it does not take this bill as one handed over to
// it.
void Tfrmmov_conhecimento_transporte::screenClosing()
{
    TfrmCadastroBase::screenClosing();
    LiberarDllCte();
    NumeroDocumento = 0;
}

// ---------------------------------------------------------------- layout

void Tfrmmov_conhecimento_transporte::montarCabecalho()
{
    // Every fixed list of the header is made here. The stored value is the item text itself, which
    // is why rules elsewhere compare with words such as "Outro" or "Normal": rewording an item
    // would detach it from those comparisons and from rows already saved.
    auto combo = [this](const QString& nome, const QString& coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(nome);
        c->setTextItems(itens);
        c->bind(dsquery, coluna);
        return c;
    };
    edtstatus = somenteLeitura(adicionarTexto(QStringLiteral("Status"), QStringLiteral("STATUS"), ui::CharCase::Normal));
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtemissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    edthora = adicionarTexto(QStringLiteral("Hora"), QStringLiteral("HORA"), ui::CharCase::Normal);
    edthora->setObjectName(QStringLiteral("edthora"));
    edthora->setEditMask(QStringLiteral("!90:00;1;_"));
    cbfinalidade_emissao_cte = combo(QStringLiteral("cbfinalidade_emissao_cte"), QStringLiteral("TIPO_CTE"),
                                     {cte::Anulacao, cte::Complemento, cte::Normal, cte::Substituto});
    adicionarCampo(QStringLiteral("Finalidade CT-e"), cbfinalidade_emissao_cte);
    // The activated signal comes from the user's choice and not from loading a row; a loaded row
    // has its tabs set by registroCarregado. storeAll comes first because AjustarAbasConhecimento
    // reads the kind from the record, not from the combo.
    connect(cbfinalidade_emissao_cte, &QComboBox::activated, this, [this] {
        dsquery->storeAll();
        AjustarAbasConhecimento();
    });
    cbforma_emissao_nfe = combo(QStringLiteral("cbforma_emissao_nfe"), QStringLiteral("FORMA_EMISSAO_CTE"),
                                {QStringLiteral("Contingência"), QStringLiteral("Normal")});
    adicionarCampo(QStringLiteral("Forma Emissão CT-e"), cbforma_emissao_nfe);
    juntarNaLinha(edtstatus, edtemissao);
    juntarNaLinha(edtemissao, edthora);
    juntarNaLinha(edthora, cbfinalidade_emissao_cte);
    juntarNaLinha(cbfinalidade_emissao_cte, cbforma_emissao_nfe);

    edtremetente = campoParte(QStringLiteral("REMETENTE"), QStringLiteral("Remetente"), parte_cte::Remetente);
    edtdestinatario = campoParte(QStringLiteral("DESTINATARIO"), QStringLiteral("Destinatário"), parte_cte::Destinatario);
    edtcnpj_cpf_destinatario = somenteLeitura(adicionarTexto(QStringLiteral("CNPJ / CPF Destinatário"),
                                                             QStringLiteral("CNPJ_CPF_DESTINATARIO"),
                                                             ui::CharCase::Normal));
    edtcnpj_cpf_destinatario->setMaximumWidth(150);
    // Shows the calculated description, not the stored registration kind, so it needs the
    // calculated field that the constructor declares before building the header.
    edtie_destinatario = somenteLeitura(adicionarTexto(QStringLiteral("Insc.Estadual"),
                                                       QStringLiteral("TIPO_IE_DESTINATARIO_DESCRICAO"),
                                                       ui::CharCase::Normal));
    edtie_destinatario->setObjectName(QStringLiteral("edtie_destinatario"));
    edtie_destinatario->setMaximumWidth(150);
    auto* estado = somenteLeitura(adicionarTexto(QStringLiteral("UF"), QStringLiteral("ESTADO_DESTINATARIO")));
    estado->setMaximumWidth(40);
    juntarNaLinha(edtremetente, edtdestinatario);
    // The consignee's copied address and phone, beside its registration.
    edtendereco_destinatario = somenteLeitura(adicionarTexto(
        QStringLiteral("Endereço do Destinatário"), QStringLiteral("ENDERECO_DESTINATARIO"), ui::CharCase::Normal));
    edtendereco_destinatario->setObjectName(QStringLiteral("edtendereco_destinatario"));
    auto* numeroEndereco = somenteLeitura(
        adicionarTexto(QStringLiteral("Nº"), QStringLiteral("NUMERO_ENDERECO_DESTINATARIO"), ui::CharCase::Normal));
    numeroEndereco->setObjectName(QStringLiteral("edtnumero_endereco_destinatario"));
    numeroEndereco->setMaximumWidth(70);
    auto* bairro = somenteLeitura(adicionarTexto(QStringLiteral("Bairro do Destinatário"),
                                                 QStringLiteral("BAIRRO_DESTINATARIO"), ui::CharCase::Normal));
    bairro->setObjectName(QStringLiteral("edtbairro_destinatario"));
    auto* fone = somenteLeitura(
        adicionarTexto(QStringLiteral("Fone Destinatário"), QStringLiteral("FONE_DESTINATARIO"), ui::CharCase::Normal));
    fone->setObjectName(QStringLiteral("edtfone_destinatario"));
    fone->setMaximumWidth(120);
    juntarNaLinha(edtendereco_destinatario, numeroEndereco);
    juntarNaLinha(numeroEndereco, bairro);
    juntarNaLinha(bairro, edtcnpj_cpf_destinatario);
    juntarNaLinha(edtcnpj_cpf_destinatario, edtie_destinatario);
    juntarNaLinha(edtie_destinatario, estado);
    juntarNaLinha(estado, fone);

    cbforma_pagamento = combo(QStringLiteral("cbforma_pagamento"), QStringLiteral("FORMA_PAGAMENTO"),
                              {QStringLiteral("A Pagar"), QStringLiteral("Outros"), QStringLiteral("Pago")});
    adicionarCampo(QStringLiteral("Forma Pagto"), cbforma_pagamento);
    cbmodalidade_cte = combo(QStringLiteral("cbmodalidade_cte"), QStringLiteral("MODALIDADE_CTE"),
                             {QStringLiteral("Aéreo"), QStringLiteral("Aquaviário"), QStringLiteral("Dutoviário"),
                              QStringLiteral("Ferroviário"), QStringLiteral("Rodoviário")});
    adicionarCampo(QStringLiteral("Modalidade CTE"), cbmodalidade_cte);
    cbtipo_servico_cte = combo(QStringLiteral("cbtipo_servico_cte"), QStringLiteral("TIPO_SERVICO_CTE"),
                               {QStringLiteral("Normal"), QStringLiteral("Redespacho"),
                                QStringLiteral("Redespacho Intermediário"), QStringLiteral("Subcontratação")});
    adicionarCampo(QStringLiteral("Tipo Serviço CTE"), cbtipo_servico_cte);
    // The service kind decides whether the subcontracting tab shows, so the tabs are adjusted
    // again as soon as it is chosen, after the choice has reached the record.
    connect(cbtipo_servico_cte, &QComboBox::activated, this, [this] {
        dsquery->storeAll();
        AjustarAbasConhecimento();
    });
    cbtipo_tomador_servico = combo(QStringLiteral("cbtipo_tomador_servico"), QStringLiteral("TIPO_TOMADOR_SERVICO"),
                                   {QStringLiteral("Destinatário"), QStringLiteral("Expedidor"), QStringLiteral("Outro"),
                                    QStringLiteral("Recebedor"), QStringLiteral("Remetente")});
    adicionarCampo(QStringLiteral("Tomador do Serviço"), cbtipo_tomador_servico);
    // Unlike the other two kinds, this one changes data as well as tabs: tipoTomadorAlterado
    // copies, or clears, the payer's columns according to the new kind.
    connect(cbtipo_tomador_servico, &QComboBox::activated, this, [this] { tipoTomadorAlterado(); });
    juntarNaLinha(cbforma_pagamento, cbmodalidade_cte);
    juntarNaLinha(cbmodalidade_cte, cbtipo_servico_cte);
    juntarNaLinha(cbtipo_servico_cte, cbtipo_tomador_servico);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    // Leaving the field and picking from the lookup lead to the same recalculation. The value
    // passed in is ignored, because AplicarNaturezaOperacao stores the controls and reads the code
    // from the record.
    natureza.aoSair = [this](const QVariant&) { AplicarNaturezaOperacao(); };
    natureza.aoEscolher = natureza.aoSair;
    edtnatureza_operacao = adicionarReferencia(natureza);
    edtnatureza_operacao->setObjectName(QStringLiteral("edtnatureza_operacao"));
    edtaliquota_icms = valorMonetario(
        adicionarTexto(QStringLiteral("%  ICMS"), QStringLiteral("ALIQUOTA_ICMS"), ui::CharCase::Normal));
    edtaliquota_icms->setObjectName(QStringLiteral("edtaliquota_icms"));
    CampoReferencia tributo;
    tributo.cadastro = cadastros::tributo();
    tributo.coluna = QStringLiteral("TRIBUTO_ICMS");
    tributo.rotulo = QStringLiteral("Tributo");
    tributo.textoPesquisaDescricao = false;
    // A tax code typed by hand replaces the one proposed by the nature and has the rate worked out
    // again for it. Applying the nature afterwards writes the nature's own tax code over it.
    tributo.aoSair = [this](const QVariant&) { AplicarTributoIcms(); };
    tributo.aoEscolher = tributo.aoSair;
    edttributo_icms = adicionarReferencia(tributo);
    edttributo_icms->setObjectName(QStringLiteral("edttributo_icms"));
    juntarNaLinha(edtnatureza_operacao, edtaliquota_icms);
    juntarNaLinha(edtaliquota_icms, edttributo_icms);

    edtproduto_predominante = adicionarTexto(QStringLiteral("Produto Predominante"),
                                             QStringLiteral("PRODUTO_PREDOMINANTE"));
    edtproduto_predominante->setObjectName(QStringLiteral("edtproduto_predominante"));
    edtprevisao_entrega = adicionarTexto(QStringLiteral("Prev. Entrega"), QStringLiteral("PREVISAO_ENTREGA"),
                                         ui::CharCase::Normal);
    edtprevisao_entrega->setObjectName(QStringLiteral("edtprevisao_entrega"));
    edtprevisao_entrega->setMaximumWidth(100);
    DataDeHojeAoEntrar(*this, edtprevisao_entrega, edtemissao, QStringLiteral("EMISSAO"));
    edtserie_nota = adicionarTexto(QStringLiteral("Serie N.F."), QStringLiteral("SERIE_NOTA"), ui::CharCase::Normal);
    edtserie_nota->setObjectName(QStringLiteral("edtserie_nota"));
    edtserie_nota->setMaximumWidth(60);
    edtnumero_nota = adicionarTexto(QStringLiteral("Número N.F."), QStringLiteral("NUMERO_NOTA"), ui::CharCase::Normal);
    edtnumero_nota->setObjectName(QStringLiteral("edtnumero_nota"));
    edtnumero_nota->setMaximumWidth(90);
    // Leaving the invoice number is what starts the import. ImportarNotaFiscal returns quietly
    // while series and number are not both positive, so passing through an empty field has no
    // effect.
    connect(edtnumero_nota, &ui::DataLineEdit::left, this, [this] { ImportarNotaFiscal(); });
    juntarNaLinha(edtproduto_predominante, edtprevisao_entrega);
    juntarNaLinha(edtprevisao_entrega, edtserie_nota);
    juntarNaLinha(edtserie_nota, edtnumero_nota);

    edtplano_contas = adicionarPlanoContas(ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"),
                                                                  QStringLiteral("Plano Contas")));
    edtplano_contas->setObjectName(QStringLiteral("edtplano_contas"));
    CampoReferencia centro;
    centro.cadastro = cadastros::centroCusto();
    centro.coluna = QStringLiteral("CENTRO_CUSTO");
    centro.rotulo = QStringLiteral("Centro Custo");
    edtcentro_custo = adicionarReferencia(centro);
    edtcentro_custo->setObjectName(QStringLiteral("edtcentro_custo"));
    juntarNaLinha(edtplano_contas, edtcentro_custo);
}

// Creates the code field of one party and ties it to the copying of that party's register. The
// object name comes from the column, so DESTINATARIO becomes "edtdestinatario"; verificarCampos
// finds the fields by those names when it has to put the focus on one.
ui::DataCodeEdit* Tfrmmov_conhecimento_transporte::campoParte(const QString& coluna, const QString& rotulo,
                                                             const QString& parte)
{
    // A customer code whose register is copied into the party's columns.
    CampoReferencia r;
    r.cadastro = cadastros::cliente();
    r.coluna = coluna;
    r.rotulo = rotulo;
    // parte is captured by value, since the lambda lives on with the field long after this call
    // has returned. A cleared code arrives as 0, which CarregarParticipante takes as an order to
    // clear the party.
    r.aoSair = [this, parte](const QVariant& c) { CarregarParticipante(c.toInt(), parte); };
    r.aoEscolher = r.aoSair;
    ui::DataCodeEdit* e = adicionarReferencia(r);
    e->setObjectName(QStringLiteral("edt") + coluna.toLower());
    return e;
}

// Builds one of the two item grids. Both work on IT_CONHECIMENTO_TRANSPORTE with the same
// statements and the same transaction as the header, and differ in the columns they show. Which of
// them the user sees is settled by the referenced model in AjustarAbasConhecimento.
GradeDetalhe* Tfrmmov_conhecimento_transporte::montarGrade(const QString& nome, const QList<ui::ColumnSpec>& colunas)
{
    auto* g = new GradeDetalhe(*trquery1, this);
    g->setObjectName(nome);
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item do Conhecimento de Transporte ?");
    // The select, insert and update statements are all derived from this one list, so a new item
    // column is added here once. The names must stay separated by a comma and one space, because
    // the loop below splits on exactly that.
    const QString colunasItem = QStringLiteral(
        "EMPRESA, SERIE, NUMERO, SEQ, ARQUIVO_XML_NFE, SERIE_NOTA_FISCAL, NUMERO_NOTA_FISCAL, EMISSAO_NF_REFERENCIADA, "
        "BASE_ICMS_NF_REFERENCIADA, VALOR_ICMS_NF_REFERENCIADA, BASE_ICMS_ST_NF_REFERENCIADA, "
        "VALOR_ICMS_ST_NF_REFERENCIADA, VALOR_PRODUTOS_NF_REFERENCIADA, VALOR_TOTAL_NF_REFERENCIADA, "
        "CFOP_NF_REFERENCIADA");
    QStringList valores, atribuicoes;
    // Each name yields an insert parameter and, unless it is part of the key, an assignment.
    // CFOP_NF_REFERENCIADA gives ":CFOP_NF_REFERENCIADA" and "CFOP_NF_REFERENCIADA =
    // :CFOP_NF_REFERENCIADA", as arg replaces both occurrences of %1. SEQ gives only the
    // parameter, so an update cannot renumber a row.
    for (const QString& c : colunasItem.split(QStringLiteral(", "))) {
        valores << QLatin1Char(':') + c;
        if (c != QLatin1String("EMPRESA") && c != QLatin1String("SERIE") && c != QLatin1String("NUMERO")
            && c != QLatin1String("SEQ"))
            atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    }
    g->dados.setSelectSql(QStringLiteral("SELECT %1 FROM IT_CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :EMPRESA AND "
                                         "SERIE = :SERIE AND NUMERO = :NUMERO ORDER BY SEQ")
                              .arg(colunasItem));
    g->dados.setInsertSql(QStringLiteral("INSERT INTO IT_CONHECIMENTO_TRANSPORTE (%1) VALUES (%2)")
                              .arg(colunasItem, valores.join(QStringLiteral(", "))));
    // The OLD_ parameters stand for the row's values as they were read, so update and delete find
    // the stored row by its former key. The text starts with a space because it is appended
    // directly to both statements.
    const QString chave = QStringLiteral(" WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO "
                                         "AND SEQ = :OLD_SEQ");
    g->dados.setModifySql(QStringLiteral("UPDATE IT_CONHECIMENTO_TRANSPORTE SET %1").arg(atribuicoes.join(", ")) + chave);
    g->dados.setDeleteSql(QStringLiteral("DELETE FROM IT_CONHECIMENTO_TRANSPORTE") + chave);
    // A new row takes its bill from the screen at the moment it is created: the current series and
    // the number in the code field. The money columns start at zero in both grids, so a row that
    // holds just an NF-e key is stored with zeros and not with nulls.
    g->dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("SERIE")).setInt(*serie_);
        r.field(QStringLiteral("NUMERO")).setInt(codigoDigitado());
        for (const char* c : {"BASE_ICMS_NF_REFERENCIADA", "VALOR_ICMS_NF_REFERENCIADA", "BASE_ICMS_ST_NF_REFERENCIADA",
                              "VALOR_ICMS_ST_NF_REFERENCIADA", "VALOR_PRODUTOS_NF_REFERENCIADA",
                              "VALOR_TOTAL_NF_REFERENCIADA"})
            r.field(QString::fromLatin1(c)).setDouble(0);
    };
    // The sequence is worked out when the row is written, within the header's transaction, so rows
    // already written there and not yet committed are counted. An empty bill starts at 1; with
    // rows 1, 2 and 5 the next is 6, since gaps are not filled.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM IT_CONHECIMENTO_TRANSPORTE "
                                              "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("S"), *serie_);
        q.setInt(QStringLiteral("N"), codigoDigitado());
        q.open();
        return q.field(0).asInt();
    });
    // Rows only while the CT-e may change; the header is saved first. Each
    // row written or removed meets the status as stored then.
    g->aoEntrar = [this] { return ConhecimentoEditavel() && GravarAntesDaGrade(*this); };
    // The parameters are read through this when the check runs, so it follows the bill on screen
    // at that moment. The first part fetches the stored status, recusaStatusGravado turns it into
    // a refusal or an empty text, and mostrarGravado puts the screen back to what is stored.
    g->recusarPeloCabecalho({QStringLiteral("SELECT STATUS FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND "
                                            "SERIE = :S AND NUMERO = :N"),
                             [this](db::Query& q) {
                                 q.setInt(QStringLiteral("E"), EmpresaAtual);
                                 q.setInt(QStringLiteral("S"), *serie_);
                                 q.setInt(QStringLiteral("N"), codigoDigitado());
                             },
                             [this] { return QStringLiteral("Conhecimento %1").arg(codigoDigitado()); }},
                            [](const QString& status) { return recusaStatusGravado(status); },
                            [this] { mostrarGravado(); });
    g->definirColunas(colunas);
    return g;
}

// Builds the tabs below the header, including those that apply only to some bills. Nothing is
// hidden here: AjustarAbasConhecimento does that once there is a record to judge by.
void Tfrmmov_conhecimento_transporte::montarAbas()
{
    pc_conhecimento_transporte = new QTabWidget(this);
    pc_conhecimento_transporte->setObjectName(QStringLiteral("pc_conhecimento_transporte"));
    // Opens a tab and directs the fields added after it into its form, until the next call or
    // until adicionarEm(nullptr). The order of the statements in this method therefore decides on
    // which tab a field lands. The tab pointer is filled through the reference so that it can
    // later be shown or hidden.
    const auto pagina = [this](QWidget*& aba, const QString& nome, const QString& titulo) {
        aba = new QWidget;
        aba->setObjectName(nome);
        pc_conhecimento_transporte->addTab(aba, titulo);
        auto* f = new QFormLayout(aba);
        adicionarEm(f);
        return f;
    };
    // Carried documents.
    tschave_acesso = new QWidget;
    tschave_acesso->setObjectName(QStringLiteral("tschave_acesso"));
    pc_conhecimento_transporte->addTab(tschave_acesso, QStringLiteral(" Chave de Acesso "));
    auto* chave = new QHBoxLayout(tschave_acesso);
    rgmodelo_nf_referenciada = new ui::DataRadioGroup(QStringLiteral(" Modelo de Doc. Referenciado "), this);
    rgmodelo_nf_referenciada->setObjectName(QStringLiteral("rgmodelo_nf_referenciada"));
    rgmodelo_nf_referenciada->setCodeItems({{QStringLiteral("55 - NF-e"), QStringLiteral("55")},
                                            {QStringLiteral("01 - Nota Fiscal"), QStringLiteral("01")},
                                            {QStringLiteral("04 - Nota Fiscal de Produtor"), QStringLiteral("04")}});
    rgmodelo_nf_referenciada->bind(dsquery, QStringLiteral("MODELO_NF_REFERENCIADA"));
    // The chosen model decides which of the two document grids shows. The value is stored first,
    // as the adjustment reads MODELO_NF_REFERENCIADA from the record.
    connect(rgmodelo_nf_referenciada, &ui::DataRadioGroup::changedByUser, this, [this] {
        dsquery->storeAll();
        AjustarAbasConhecimento();
    });
    chave->addWidget(rgmodelo_nf_referenciada);
    pcdocumentos = new QTabWidget(this);
    pcdocumentos->setObjectName(QStringLiteral("pcdocumentos"));
    chave->addWidget(pcdocumentos, 1);
    dbdocumentos_fiscais_nfe = montarGrade(
        QStringLiteral("dbdocumentos_fiscais_nfe"),
        {{QStringLiteral("ARQUIVO_XML_NFE"), QStringLiteral("Chave de Acesso da NF-e"), 420}});
    // A row without a key counts as untouched. The other columns cannot be used to tell, since a
    // new row already carries its bill and its zeros.
    dbdocumentos_fiscais_nfe->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("ARQUIVO_XML_NFE")).asString().trimmed().isEmpty();
    };
    pcdocumentos->addTab(dbdocumentos_fiscais_nfe, QStringLiteral("NF-e"));
    // A key typed among separators keeps its digits; a wrong check digit or
    // model is taken only when the user says so.
    dbdocumentos_fiscais_nfe->conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        const QString t = r.field(QStringLiteral("ARQUIVO_XML_NFE")).asString();
        if (t.trimmed().isEmpty())
            return QString();
        // The answer has three forms: no value when the row may stand, a text when it is refused
        // with a reason, and an empty text when it is refused with nothing to tell, as with a
        // blank key or after the user has just answered No.
        const ChaveCarregadaCte c = ConferirChaveCarregadaCte(t, QStringLiteral("55"));
        if (!c.recusa.isEmpty())
            return c.recusa;
        if (!c.pergunta.isEmpty() && !Confirmar(c.pergunta))
            return QString();
        // The row has already been posted when this runs, so correcting the key takes a new edit
        // and post. A key typed in groups with spaces between them is replaced by its digits; one
        // typed without separators equals its digits and is not written a second time.
        if (c.digitos != t) {
            r.edit();
            r.field(QStringLiteral("ARQUIVO_XML_NFE")).setString(c.digitos);
            r.post();
        }
        return std::nullopt;
    };
    const auto dinheiro = [](const char* campo, const char* titulo) {
        return ui::ColumnSpec{QString::fromLatin1(campo), QString::fromUtf8(titulo), 85, {}, QStringLiteral(",0.00"),
                              QStringLiteral("0.00")};
    };
    dbdocumentos_fiscais_nota_fiscal = montarGrade(
        QStringLiteral("dbdocumentos_fiscais_nota_fiscal"),
        {{QStringLiteral("SERIE_NOTA_FISCAL"), QStringLiteral("Série"), 50},
         {QStringLiteral("NUMERO_NOTA_FISCAL"), QStringLiteral("Número"), 70},
         {QStringLiteral("EMISSAO_NF_REFERENCIADA"), QStringLiteral("Emissão"), 85},
         dinheiro("BASE_ICMS_NF_REFERENCIADA", "B.C. ICMS"), dinheiro("VALOR_ICMS_NF_REFERENCIADA", "Vl. ICMS"),
         dinheiro("BASE_ICMS_ST_NF_REFERENCIADA", "B.C. ICMS ST"),
         dinheiro("VALOR_ICMS_ST_NF_REFERENCIADA", "VL. ICMS ST"),
         dinheiro("VALOR_PRODUTOS_NF_REFERENCIADA", "VL. Produtos"), dinheiro("VALOR_TOTAL_NF_REFERENCIADA", "Total"),
         {QStringLiteral("CFOP_NF_REFERENCIADA"), QStringLiteral("CFOP"), 50}});
    // Here the number is the measure of an untouched row. A series alone does not make a document,
    // so a row with a series and a null number is still taken as not filled in.
    dbdocumentos_fiscais_nota_fiscal->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("NUMERO_NOTA_FISCAL")).isNull();
    };
    pcdocumentos->addTab(dbdocumentos_fiscais_nota_fiscal, QStringLiteral("Nota Fiscal"));

    pagina(tsdados_adicionais, QStringLiteral("tsdados_adicionais"), QStringLiteral(" Dados Adicionais "));
    auto* transp = adicionarTexto(QStringLiteral("Dados Adicionais de Transporte"),
                                  QStringLiteral("CARACT_ADICIONAL_TRANSPORTE"));
    auto* servico = adicionarTexto(QStringLiteral("Dados Adicionais de Serviço"), QStringLiteral("CARACT_ADICIONAL_SERVICO"));
    juntarNaLinha(transp, servico);
    auto* funcionario = adicionarTexto(QStringLiteral("Funcionario Emissor"), QStringLiteral("FUNCIONARIO_EMISSOR"));
    edtnumero_ciot = adicionarTexto(QStringLiteral("Número CIOT"), QStringLiteral("NUMERO_CIOT"));
    edtnumero_ciot->setObjectName(QStringLiteral("edtnumero_ciot"));
    juntarNaLinha(funcionario, edtnumero_ciot);
    cbestado_carregamento = new ui::DataComboBox(this);
    cbestado_carregamento->setObjectName(QStringLiteral("cbestado_carregamento"));
    {
        // The list begins with a blank item so that a loading state can be taken back. The states
        // come from the company's rate table; the foreign entry is skipped there and appended
        // after the loop, so it appears once and last, whether or not the table has it.
        QStringList estados{QString()};
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        db::Query q(tr, QStringLiteral("SELECT ESTADO FROM ALIQUOTA_ESTADO WHERE EMPRESA = :E ORDER BY ESTADO"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.open();
        for (; !q.eof(); q.next())
            if (q.field(0).asString().trimmed() != icms::Exterior)
                estados << q.field(0).asString().trimmed();
        tr.commit();
        estados << icms::Exterior;
        cbestado_carregamento->setTextItems(estados);
    }
    cbestado_carregamento->bind(dsquery, QStringLiteral("ESTADO_CARREGAMENTO"));
    // The loading state takes part in the origin of the bill, and the origin in the nature's
    // direction check and in the ICMS rate. Choosing another state therefore applies the nature
    // again.
    connect(cbestado_carregamento, &QComboBox::activated, this, [this] { AplicarNaturezaOperacao(); });
    adicionarCampo(QStringLiteral("Estado Carregamento"), cbestado_carregamento);

    pagina(tstomador, QStringLiteral("tstomador"), QStringLiteral(" Tomador "));
    edttomador = campoParte(QStringLiteral("TOMADOR"), QStringLiteral("Tomador"), parte_cte::Tomador);
    // The payer's group as copied into the CT-e.
    edtnome_tomador = somenteLeitura(adicionarTexto(QStringLiteral("Razão Social / Nome do Tomador"),
                                                    QStringLiteral("NOME_TOMADOR"), ui::CharCase::Normal));
    edtnome_tomador->setObjectName(QStringLiteral("edtnome_tomador"));
    auto* enderecoTomador = somenteLeitura(adicionarTexto(QStringLiteral("Endereço do Tomador"),
                                                          QStringLiteral("ENDERECO_TOMADOR"), ui::CharCase::Normal));
    enderecoTomador->setObjectName(QStringLiteral("edtendereco_tomador"));
    auto* numeroTomador = somenteLeitura(
        adicionarTexto(QStringLiteral("Nº"), QStringLiteral("NUMERO_ENDERECO_TOMADOR"), ui::CharCase::Normal));
    numeroTomador->setMaximumWidth(70);
    auto* bairroTomador = somenteLeitura(adicionarTexto(QStringLiteral("Bairro do Tomador"),
                                                        QStringLiteral("BAIRRO_TOMADOR"), ui::CharCase::Normal));
    juntarNaLinha(edttomador, edtnome_tomador);
    juntarNaLinha(enderecoTomador, numeroTomador);
    juntarNaLinha(numeroTomador, bairroTomador);
    auto* cnpjTomador = somenteLeitura(adicionarTexto(QStringLiteral("CNPJ / CPF Tomador"),
                                                      QStringLiteral("CNPJ_CPF_TOMADOR"), ui::CharCase::Normal));
    edtie_tomador = somenteLeitura(adicionarTexto(QStringLiteral("Insc.Estadual"),
                                                  QStringLiteral("TIPO_IE_TOMADOR_DESCRICAO"), ui::CharCase::Normal));
    edtie_tomador->setObjectName(QStringLiteral("edtie_tomador"));
    auto* foneTomador = somenteLeitura(adicionarTexto(QStringLiteral("Fone Tomador"), QStringLiteral("FONE_TOMADOR"),
                                                      ui::CharCase::Normal));
    juntarNaLinha(cnpjTomador, edtie_tomador);
    juntarNaLinha(edtie_tomador, foneTomador);

    pagina(tssubcontratacao, QStringLiteral("tssubcontratacao"), QStringLiteral("Subcontratação / Redespacho"));
    CampoReferencia emissor;
    emissor.cadastro = cadastros::transportadora();
    emissor.coluna = QStringLiteral("EMISSOR_DOC_ANTERIOR");
    emissor.rotulo = QStringLiteral("Emissor Doc.");
    // The issuer of the previous document is a carrier, not a customer, which is why it goes
    // through CarregarExpedidor and not through campoParte like the receiver below.
    emissor.aoSair = [this](const QVariant& c) { CarregarExpedidor(c.toInt()); };
    emissor.aoEscolher = emissor.aoSair;
    edtemissor_doc_anterior = adicionarReferencia(emissor);
    edtemissor_doc_anterior->setObjectName(QStringLiteral("edtemissor_doc_anterior"));
    edtchave_acesso_doc_anterior = adicionarTexto(QStringLiteral("Chave de Acesso Documento Anterior"),
                                                  QStringLiteral("CHAVE_ACESSO_DOC_ANTERIOR"));
    edtrecebedor = campoParte(QStringLiteral("RECEBEDOR"), QStringLiteral("Recebedor Doc."), parte_cte::Recebedor);

    pagina(tscomplementar, QStringLiteral("tscomplementar"), QStringLiteral("CT-e Complementar"));
    edtchave_acesso_cte_original = adicionarTexto(
        QStringLiteral("Chave de Acesso do CT-e Original que será complementado"), QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"));
    edtchave_acesso_cte_original->setObjectName(QStringLiteral("edtchave_acesso_cte_original"));

    pagina(tsanulacao, QStringLiteral("tsanulacao"), QStringLiteral("CT-e de Anulação"));
    // The original bill's key is edited on three tabs (complement, annulment, substitution) that
    // write the same column. TIPO_CTE lets at most one of them show, so the fields do not compete,
    // and a key typed under one kind is still there when the kind is changed.
    auto* original = adicionarTexto(QStringLiteral("Chave de Acesso do CT-e Original (emissão própria)"),
                                    QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"));
    auto* aviso = new QLabel(QStringLiteral("ATENÇÃO: Emitir CT-e de Anulação somente se o tomador do serviço de transporte "
                                            "não for contribuinte do ICMS ou não emite Documento Fiscal Eletrônico (CT-e "
                                            "ou NF-e)"),
                             this);
    aviso->setWordWrap(true);
    adicionarCampo(QString(), aviso);

    auto* substituicao = pagina(tssubstituicao, QStringLiteral("tssubstituicao"), QStringLiteral("CT-e de Substituição"));
    auto* originalSubst = adicionarTexto(QStringLiteral("Chave de Acesso do CT-e Original (emissão própria)"),
                                         QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"));
    rgtipo_cte_substituicao = new ui::DataRadioGroup(
        QStringLiteral(" Tipo de Documento que gerou a anulação de valores "), this);
    rgtipo_cte_substituicao->setObjectName(QStringLiteral("rgtipo_cte_substituicao"));
    // These codes are also positions: kind 1 shows the first page of pcsubstituicao, kind 4 the
    // fourth. Adding or reordering a kind means doing the same with the subPagina calls below.
    rgtipo_cte_substituicao->setCodeItems(
        {{QStringLiteral("1 - CT-e de Emissão Própria"), 1},
         {QStringLiteral("2 - CT-e Emitida por Terceiros (outra transportadora)"), 2},
         {QStringLiteral("3 - NF-e Emitida por Terceiros (empresa contribuinte de ICMS)"), 3},
         {QStringLiteral("4 - Nota Fiscal de Papel Emitida por Terceiros (empresa contribuinte de ICMS)"), 4}});
    rgtipo_cte_substituicao->bind(dsquery, QStringLiteral("TIPO_CTE_SUBSTITUICAO"));
    connect(rgtipo_cte_substituicao, &ui::DataRadioGroup::changedByUser, this, [this] {
        dsquery->storeAll();
        AjustarAbasConhecimento();
    });
    substituicao->addRow(rgtipo_cte_substituicao);
    // One page per kind of the annulling document; only the chosen kind's shows.
    pcsubstituicao = new QTabWidget(this);
    pcsubstituicao->setObjectName(QStringLiteral("pcsubstituicao"));
    substituicao->addRow(pcsubstituicao);
    // Each call appends a page and sends the following fields into it. The pages have to be
    // created in the order of the kinds above, because AjustarAbasConhecimento matches page i with
    // kind i + 1.
    const auto subPagina = [this](const QString& nome, const QString& titulo) {
        auto* aba = new QWidget;
        aba->setObjectName(nome);
        pcsubstituicao->addTab(aba, titulo);
        adicionarEm(new QFormLayout(aba));
    };
    subPagina(QStringLiteral("tssubstituicao_cte"), QStringLiteral("CT-e"));
    edtchave_acesso_cte_anulacao = adicionarTexto(QStringLiteral("Chave de Acesso do CT-e de Anulação"),
                                                  QStringLiteral("CHAVE_ACESSO_CTE_ANULACAO"));
    subPagina(QStringLiteral("tssubstituicao_cte_terceiros"), QStringLiteral("CT-e (terceiros)"));
    // A second field over the same column as the page before it. Both kinds of annulling CT-e are
    // identified by one key, and just one of the two pages is visible at a time.
    auto* cteTerceiros = adicionarTexto(QStringLiteral("Chave de Acesso do CT-e de Anulação"),
                                        QStringLiteral("CHAVE_ACESSO_CTE_ANULACAO"));
    subPagina(QStringLiteral("tssubstituicao_nfe"), QStringLiteral("NF-e"));
    auto* nfeAnulacao = adicionarTexto(QStringLiteral("Chave de Acesso da NF-e de Anulação"),
                                       QStringLiteral("CHAVE_ACESSO_NFE_ANULACAO"));
    subPagina(QStringLiteral("tssubstituicao_nota_papel"), QStringLiteral("Nota Fiscal Papel"));
    edtcnpj_cpf_nf_anulacao = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF_NF_ANULACAO"),
                                             ui::CharCase::Normal);
    edtcnpj_cpf_nf_anulacao->setObjectName(QStringLiteral("edtcnpj_cpf_nf_anulacao"));
    connect(edtcnpj_cpf_nf_anulacao, &ui::DataLineEdit::left, this, [this] { conferirCnpjCpfNotaPapel(); });
    CampoReferencia modelo;
    modelo.cadastro = cadastros::modeloDocumentoFiscal();
    modelo.coluna = QStringLiteral("MODELO_NF_ANULACAO");
    modelo.rotulo = QStringLiteral("Modelo");
    edtmodelo_nf_anulacao = adicionarReferencia(modelo);
    edtmodelo_nf_anulacao->setObjectName(QStringLiteral("edtmodelo_nf_anulacao"));
    // Labels are read as UTF-8 because they carry accents, column names as Latin-1 because they
    // are plain ASCII. The object name is derived from the column: NUMERO_NF_ANULACAO gives
    // "edtnumero_nf_anulacao".
    const auto numeroPapel = [this](const char* rotulo, const char* coluna) {
        auto* e = adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        e->setMaximumWidth(110);
        return e;
    };
    auto* numeroNf = numeroPapel("Número", "NUMERO_NF_ANULACAO");
    auto* serieNf = numeroPapel("Série", "SERIE_NF_ANULACAO");
    auto* subSerieNf = numeroPapel("Sub-Série", "SUB_SERIE_NF_ANULACAO");
    juntarNaLinha(numeroNf, serieNf);
    juntarNaLinha(serieNf, subSerieNf);
    auto* emissaoNf = numeroPapel("Data de Emissão", "DATA_EMISSAO_NF_ANULACAO");
    auto* valorNf = valorMonetario(numeroPapel("Valor", "VALOR_NF_ANULACAO"));
    juntarNaLinha(emissaoNf, valorNf);

    // This tab and the next are kept in local pointers: they apply to every kind of bill, so no
    // later code needs to hide them.
    QWidget* observacoes = nullptr;
    pagina(observacoes, QStringLiteral("tsobservacoes"), QStringLiteral("Observações"));
    auto* observacao = adicionarMemo(QString(), QStringLiteral("OBSERVACAO"));
    observacao->setObjectName(QStringLiteral("edtobservacao"));

    QWidget* autorizacao = nullptr;
    pagina(autorizacao, QStringLiteral("tsautorizacao"), QStringLiteral("Autorização"));
    edtchave_acesso = somenteLeitura(
        adicionarTexto(QStringLiteral("Chave de Acesso"), QStringLiteral("CHAVE_ACESSO"), ui::CharCase::Normal));
    edtchave_acesso->setObjectName(QStringLiteral("edtchave_acesso"));
    adicionarEm(nullptr);

    // All key fields, whichever tab they are on, are limited to the 44 digits of an access key and
    // checked when left. campo is captured by value because the loop variable is gone by the time
    // the signal arrives.
    for (ui::DataLineEdit* campo : {edtchave_acesso_doc_anterior, edtchave_acesso_cte_original, original, originalSubst,
                                    edtchave_acesso_cte_anulacao, cteTerceiros, nfeAnulacao}) {
        campo->setMaximumLength(44);
        connect(campo, &ui::DataLineEdit::left, this, [this, campo] { conferirChave(campo); });
    }
    // The previous document's key keeps only the digits typed among separators.
    edtchave_acesso_doc_anterior->setMaximumLength(60);
    // The limit of 60 set just above has to come after the loop, which had put 44 on this field
    // too. It leaves room for 16 separators around the 44 digits, and this setter drops them
    // before the text reaches the record, so conferirChave sees digits alone.
    query1->setTextSetter(QStringLiteral("CHAVE_ACESSO_DOC_ANTERIOR"), [](db::Field, const QString& t) -> QVariant {
        const QString digitos = ExtrairDigitos(t);
        return db::textOrNull(digitos);
    });
    pc_conhecimento_transporte->setMinimumHeight(150);
    adicionarAbaixoDoFormulario(pc_conhecimento_transporte);
}

// Builds the values below the tabs and the handlers that keep them in step. There are two regimes:
// for ordinary bills the freight components produce total, base and ICMS; for a complement those
// are typed and each one proposes the next.
void Tfrmmov_conhecimento_transporte::montarRodape()
{
    const auto valorCampo = [this](const char* rotulo, const char* coluna) {
        auto* e = valorMonetario(
            adicionarTexto(QString::fromUtf8(rotulo), QString::fromLatin1(coluna), ui::CharCase::Normal));
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        return e;
    };
    edtbase_icms = valorCampo("Base ICMS", "BASE_ICMS");
    edtvalor_icms = valorCampo("Valor ICMS", "VALOR_ICMS");
    // The weight freight stays outside componentesFrete. Leaving it starts no recalculation, and
    // CalcularTotaisConhecimento does not read it.
    auto* fretePeso = valorCampo("Frete Peso", "FRETE_PESO");
    // A braced list is evaluated from left to right, so the fields are created in the order
    // written. The positions matter: the layout below joins them by index, and the grids go up to
    // the last one.
    componentesFrete = {valorCampo("Frete Valor", "FRETE_VALOR"), valorCampo("Valor Sec/Cad", "VALOR_SEC_CAD"),
                        valorCampo("Valor Seguro", "VALOR_SEGURO"), valorCampo("Valor ITR", "VALOR_ITR"),
                        valorCampo("Valor ADEME", "VALOR_ADEME"), valorCampo("Valor Outros", "VALOR_OUTROS")};
    edttotal = valorCampo("Total", "TOTAL");
    juntarNaLinha(edtbase_icms, edtvalor_icms);
    juntarNaLinha(edtvalor_icms, fretePeso);
    juntarNaLinha(fretePeso, componentesFrete[0]);
    juntarNaLinha(componentesFrete[0], componentesFrete[1]);
    juntarNaLinha(componentesFrete[2], componentesFrete[3]);
    juntarNaLinha(componentesFrete[3], componentesFrete[4]);
    juntarNaLinha(componentesFrete[4], componentesFrete[5]);
    juntarNaLinha(componentesFrete[5], edttotal);
    for (ui::DataLineEdit* c : componentesFrete)
        connect(c, &ui::DataLineEdit::left, this, [this] {
            // A complement has its total typed by the user. Without this test, passing through a
            // freight field would replace that total with the sum of the components.
            if (texto(QStringLiteral("TIPO_CTE")) != cte::Complemento)
                CalcularTotaisConhecimento();
        });
    // A complement CT-e types its own total, base and ICMS.
    connect(edttotal, &ui::DataLineEdit::left, this, [this] {
        dsquery->storeAll();
        definir(QStringLiteral("BASE_ICMS"), BaseIcmsComplemento(valor(QStringLiteral("TOTAL")), valor(QStringLiteral("BASE_ICMS"))));
    });
    // Second step of the chain: leaving the total proposes the base, and leaving the base works
    // out the ICMS from it and the rate. Both steps store the controls first, because valor reads
    // the record and would otherwise return the figure from before the typing.
    connect(edtbase_icms, &ui::DataLineEdit::left, this, [this] {
        dsquery->storeAll();
        definir(QStringLiteral("VALOR_ICMS"),
                ValorIcmsComplemento(valor(QStringLiteral("ALIQUOTA_ICMS")), valor(QStringLiteral("BASE_ICMS"))));
    });
    // The fields that AjustarAbasConhecimento opens for a complement and makes read-only for the
    // other kinds. A value that a complement may type has to be in this list.
    camposComplemento_ = {edtaliquota_icms, edtbase_icms, edtvalor_icms, edttotal};

    // valorCampo sets two decimals; the quantity overrides both formats with four. Changing only
    // one of them would make the number lose or gain decimals when the field is entered.
    edtquantidade_nota_fiscal = valorCampo("Quantidade NF", "QUANTIDADE_NOTA_FISCAL");
    edtquantidade_nota_fiscal->setDisplayFormat(QStringLiteral("0.0000"));
    edtquantidade_nota_fiscal->setEditFormat(QStringLiteral("0.0000"));
    edttotal_nota_fiscal = valorCampo("Total NF", "TOTAL_NOTA_FISCAL");
    cbunidade_nota_fiscal = new ui::DataComboBox(this);
    cbunidade_nota_fiscal->setObjectName(QStringLiteral("cbunidade_nota_fiscal"));
    cbunidade_nota_fiscal->setTextItems({QStringLiteral("KG"), QStringLiteral("LT"), QStringLiteral("M3"),
                                         QStringLiteral("TON"), QStringLiteral("UN")});
    cbunidade_nota_fiscal->bind(dsquery, QStringLiteral("UNIDADE_NOTA_FISCAL"));
    adicionarCampo(QStringLiteral("Unidade NF"), cbunidade_nota_fiscal);
    edtplaca_caminhao = adicionarTexto(QStringLiteral("Placa"), QStringLiteral("PLACA_CAMINHAO"));
    edtplaca_caminhao->setObjectName(QStringLiteral("edtplaca_caminhao"));
    edtplaca_caminhao->setMaximumLength(8);
    edtplaca_caminhao->setMaximumWidth(100);
    juntarNaLinha(edtquantidade_nota_fiscal, edttotal_nota_fiscal);
    juntarNaLinha(edttotal_nota_fiscal, cbunidade_nota_fiscal);
    juntarNaLinha(cbunidade_nota_fiscal, edtplaca_caminhao);
}

// Settles what depends on the company's parameters and marks the required fields. The chart of
// accounts and the cost centre are hidden when the parameter is "1"; with another value, a blank
// one included, they show. The label is hidden together with its field, when it has one.
void Tfrmmov_conhecimento_transporte::prepararTela()
{
    const bool usaContas = ParsisEmpresaAtual().texto(parsis::Coluna::UTILIZA_P_CONTAS_C_CUSTO_CTE) != QLatin1String("1");
    for (QWidget* w : {static_cast<QWidget*>(edtplano_contas), static_cast<QWidget*>(edtcentro_custo)}) {
        w->setVisible(usaContas);
        if (auto* r = RotuloDoCampo(w))
            r->setVisible(usaContas);
    }
    for (QWidget* w : {static_cast<QWidget*>(edtremetente), static_cast<QWidget*>(edtemissao),
                       static_cast<QWidget*>(edtdestinatario), static_cast<QWidget*>(edtproduto_predominante),
                       static_cast<QWidget*>(edtprevisao_entrega), static_cast<QWidget*>(edtnatureza_operacao),
                       static_cast<QWidget*>(edttributo_icms)})
        marcarObrigatorio(w);
}

void Tfrmmov_conhecimento_transporte::iniciarRegistro()
{
    // A caller (the companion's message, the invoice events, the customer
    // history) hands the series and number of the CT-e to show.
    if (!AbrirDocumentoEntregue(*this, [this](int serie) { definirSerie(serie); }))
        limpar();
}

// ---------------------------------------------------------------- row helpers

QString Tfrmmov_conhecimento_transporte::texto(const QString& coluna) const
{
    return TextoDoRegistro(*this, coluna);
}

// Numeric reading of a column, with 0 when there is no record to read. An empty query that is
// being edited is the exception: it holds the first record of its scope while it is still being
// inserted, and its values count. Codes are read this way too, so an absent party comes out as 0.
double Tfrmmov_conhecimento_transporte::valor(const QString& coluna) const
{
    if (!query1->isActive() || (query1->isEmpty() && !query1->isEditing()))
        return 0;
    const db::Field f = query1->field(coluna);
    return f.asDouble();
}

// Writes one column and refreshes the descriptions that depend on it. A control that has been
// typed in but not stored yet should be stored before this is called, as the handlers do with
// storeAll.
void Tfrmmov_conhecimento_transporte::definir(const QString& coluna, const QVariant& v)
{
    DefinirNoRegistro(*this, coluna, v);
    mostrarDescricoesReferencias({coluna});
}

// Writes several columns in one go, so the controls are reloaded once, after the last of them. The
// record is put into edit state if it is not there already, which means that a call on a row just
// being viewed leaves it modified.
void Tfrmmov_conhecimento_transporte::definirColunas(const QVariantMap& m)
{
    if (!query1->isActive())
        return;
    if (!query1->isEditing())
        query1->edit();
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        query1->field(it.key()).setValue(it.value());
    dsquery->reload();
    mostrarDescricoesReferencias(m.keys());
}

// Changes the int that the declaration also reads and shows it in the field. setText does not
// raise editingFinished, so serieSaiu is not triggered and no change of series is started by the
// program itself.
void Tfrmmov_conhecimento_transporte::definirSerie(int serie)
{
    *serie_ = serie;
    edtserie->setText(QString::number(serie));
}

// Judges by the status in the record on screen. This is the quick test on entering a grid; the
// status stored in the database is consulted again for the writing of the rows.
bool Tfrmmov_conhecimento_transporte::ConhecimentoEditavel() const
{
    return cte::PermissoesDoStatus(texto(QStringLiteral("STATUS"))).editar;
}

// Another station may have moved the bill on (generated, sent) while its
// documents were being typed here: the save's own status rule decides.
QString Tfrmmov_conhecimento_transporte::recusaStatusGravado(const QString& status)
{
    // Only the status is filled in, so the rule may well complain about other, empty fields; the
    // last line keeps a refusal only when it comes from the status. The rule is told that the save
    // is not from a button, and its questions are answered yes, so that no dialog opens in the
    // middle of writing a row.
    CabecalhoCte c;
    c.status = status;
    // With no status there is nothing that could have moved the bill on, so the row is accepted.
    if (c.status.isEmpty())
        return {};
    const auto recusa = ConferirGravacaoCte(c, false, [](const QString&) { return true; });
    return recusa && recusa->statusRecusado ? recusa->mensagem : QString();
}

void Tfrmmov_conhecimento_transporte::mostrarGravado()
{
    // The number is taken before anything is undone, because undoing may change what
    // codigoDigitado returns. The grids are cancelled first so that no half-typed row is left over
    // the header being reloaded; loading then brings the stored header and, through
    // registroCarregado, its rows.
    const int numero = codigoDigitado();
    for (GradeDetalhe* g : {dbdocumentos_fiscais_nfe, dbdocumentos_fiscais_nota_fiscal})
        g->cancelar();
    desfazerAlteracoes();
    carregar(numero);
    focar(edtnumero);
}

// ---------------------------------------------------------------- numbering and navigation

void Tfrmmov_conhecimento_transporte::valoresPadrao(db::RecordSet& r)
{
    // Defaults of a new bill. The texts must match the items of the combos exactly, and the kind,
    // the service and the payer kind set here are what AjustarAbasConhecimento reads next to
    // decide which tabs a new bill starts with.
    const Parsis& p = ParsisEmpresaAtual();
    const auto t = [&](const char* c, const QString& v) { r.field(QString::fromLatin1(c)).setString(v); };
    r.field(QStringLiteral("CODIGO_NUMERICO")).setInt(GerarNumeroAleatorio());
    t("STATUS", cte::Pendente);
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    t("HORA", AgoraEstacao().time().toString(QStringLiteral("hh:mm")));
    t("TIPO_CTE", cte::Normal);
    t("FORMA_EMISSAO_CTE", QStringLiteral("Normal"));
    t("FORMA_PAGAMENTO", QStringLiteral("Pago"));
    t("MODALIDADE_CTE", QStringLiteral("Rodoviário"));
    t("TIPO_SERVICO_CTE", QStringLiteral("Normal"));
    t("TIPO_TOMADOR_SERVICO", QStringLiteral("Destinatário"));
    t("TIPO_RETIRADA_MERCADORIA", QStringLiteral("Não"));
    t("TIPO_NOTA_FISCAL", QStringLiteral("NFe"));
    t("PRODUTO_PREDOMINANTE", p.texto(parsis::Coluna::PRODUTO_PADRAO_CTE));
    r.field(QStringLiteral("SERIE_NOTA")).setInt(p.inteiro(parsis::Coluna::NOTA_SERIE));
    r.field(QStringLiteral("DATA_DECLARACAO_ANULACAO")).setDate(HojeEstacao());
    // Model 55 makes a new bill open on the NF-e grid; 01 or 04 would bring the paper invoice
    // grid.
    t("MODELO_NF_REFERENCIADA", QStringLiteral("55"));
    for (const char* c : {"FRETE_PESO", "FRETE_VALOR", "VALOR_SEC_CAD", "VALOR_SEGURO", "VALOR_ITR", "VALOR_ADEME",
                          "VALOR_OUTROS", "TOTAL", "BASE_ICMS", "VALOR_ICMS", "ALIQUOTA_ICMS"})
        r.field(QString::fromLatin1(c)).setDouble(0);
}

void Tfrmmov_conhecimento_transporte::registroCarregado()
{
    // The series field is rewritten on each load, so it agrees with the series in which the row
    // was read, also when that was changed from elsewhere, such as the lookup.
    edtserie->setText(QString::number(*serie_));
    const bool novo = query1->state() == db::DatasetState::Insert;
    if (novo) {
        const int remetente = ParsisEmpresaAtual().inteiro(parsis::Coluna::REMETENTE_PADRAO_CTE);
        // The company's default sender is proposed only for a new bill that has none yet, so a
        // sender that is already there is kept. The loading guard covers the copy, which belongs
        // to the preparation of the record and is not something the user typed.
        if (remetente > 0 && texto(QStringLiteral("REMETENTE")).isEmpty()) {
            ui::LoadingGuard guarda(*dsquery);
            CarregarParticipante(remetente, parte_cte::Remetente);
        }
        pcdocumentos->setCurrentIndex(0);
    }
    // The documents tab is brought to the front before the others are adjusted because it is the
    // one tab needed by every kind of bill; the tab left open by the previous bill may be about to
    // be hidden.
    pc_conhecimento_transporte->setCurrentWidget(tschave_acesso);
    AjustarAbasConhecimento();
    reabrirItens();
}

void Tfrmmov_conhecimento_transporte::reabrirItens()
{
    // With no open record the number is 0, and the grids are reopened for that number instead of
    // keeping the rows of the previous bill. Number and series are copied into the lambda, so both
    // grids are given the same pair.
    const int numero = query1->isActive() ? codigoDigitado() : 0;
    const int serie = *serie_;
    for (GradeDetalhe* g : {dbdocumentos_fiscais_nfe, dbdocumentos_fiscais_nota_fiscal})
        g->reabrir([numero, serie](db::Query& q) {
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("SERIE"), serie);
            q.setInt(QStringLiteral("NUMERO"), numero);
        });
}

void Tfrmmov_conhecimento_transporte::serieSaiu()
{
    // The shared int is passed by reference along with the typed text, so a change accepted there
    // is seen at once by the declaration, the grids and the titles.
    TrocarSerieDocumento(*this, *serie_, edtserie->text());
}

void Tfrmmov_conhecimento_transporte::pesquisarConhecimento()
{
    PedidoPesquisa pedido;
    pedido.modo = QStringLiteral("s");
    pedido.indiceNome = QStringLiteral("IDXEMISSAO_CONHECIMENTO_TRANSP");
    pedido.permiteNovo = PermiteNovoCadastro;
    // The lookup returns the series through a global that other screens use as well. It is saved
    // here and put back after the answer has been read, before the first return, so a cancelled
    // lookup leaves it as it was. The answer is read with a zero in front: "2" becomes "02" and
    // gives 2, a blank text gives 0.
    const QString serieAntes = SerieDocumento;
    RespostaPesquisa resposta;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        resposta = Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_conhecimento_transporte"), nullptr, true); });
    }
    // The lookup answers the series in SerieDocumento; the screen keeps its own.
    const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
    SerieDocumento = serieAntes;
    if (!resposta.escolheu())
        return;
    // Another bill takes the place of the one shown: what was typed there is
    // asked about first, as the steps ask.
    if ((resposta.codigo != codigoDaLinha().toInt() || serie != *serie_) && !deixarLinha())
        return;
    {
        // An edit still open is cancelled while the old series is in force. The series changes
        // only after that, because carregar looks for the number within the series that *serie_
        // holds at that moment.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    *serie_ = serie;
    carregar(resposta.codigo);
    edtnumero->selectAll();
}

// ---------------------------------------------------------------- parties

void Tfrmmov_conhecimento_transporte::CarregarParticipante(int cliente, const QString& parte)
{
    // Copies a customer into the columns of one party. The register is read in a short transaction
    // of its own, closed before the record is touched, since the steps that follow open further
    // transactions and may show messages.
    if (parte.isEmpty() || !query1->isActive())
        return;
    std::optional<QString> bloqueio;
    std::optional<ClienteParticipanteCte> c;
    {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        c = cliente > 0 ? lerClienteCte(tr, cliente, &bloqueio) : std::nullopt;
        tr.commit();
    }
    // A code that is zero, or that is not registered, clears the party instead of leaving the name
    // and address of the previous customer under a new code.
    if (!c) {
        LimparParticipante(parte);
        return;
    }
    definirColunas(ColunasParticipanteCte(parte, c));
    if (parte == parte_cte::Destinatario) {
        const Parsis& p = ParsisEmpresaAtual();
        // The nature is proposed from the consignee's state against the company's own. With the
        // company in SP, a consignee in SP gets the internal nature and one in MG the external
        // one.
        const QString proposta = c->estado == p.texto(parsis::Coluna::ESTADO)
                                     ? p.texto(parsis::Coluna::NATUREZA_OPERACAO_CT_INTERNA)
                                     : p.texto(parsis::Coluna::NATUREZA_OPERACAO_CT_EXTERNA);
        definir(QStringLiteral("NATUREZA_OPERACAO"), db::textOrNull(proposta));
        // This has to follow the copying of the consignee, because the consignee's code and state
        // are read back from the record there. It may refuse the proposal and leave the nature
        // empty.
        AplicarNaturezaOperacao();
        // A block only warns: the consignee has already been copied and stays in the bill.
        if (bloqueio)
            MensagemAtencao(QStringLiteral("Cliente Bloqueado. Motivo: \n\n") + *bloqueio);
    }
    // When the party just loaded is also the one that pays, the same data goes into the payer's
    // columns. With the payer kind "Destinatário", changing the consignee thus changes the payer
    // as well; without this the bill would keep charging the former one.
    if (ParteEhTomador(parte, texto(QStringLiteral("TIPO_TOMADOR_SERVICO"))))
        definirColunas(ColunasParticipanteCte(parte_cte::Tomador, c));
}

void Tfrmmov_conhecimento_transporte::LimparParticipante(const QString& parte)
{
    // An empty customer makes the rule return the party's columns with nothing in them. Only the
    // named party is cleared.
    definirColunas(ColunasParticipanteCte(parte, std::nullopt));
}

// The carrier's counterpart of CarregarParticipante. A zero or unregistered code yields an empty
// carrier, which clears the columns by the same path that fills them.
void Tfrmmov_conhecimento_transporte::CarregarExpedidor(int transportadora)
{
    if (!query1->isActive())
        return;
    std::optional<TransportadoraCte> t;
    {
        db::Transaction tr(dm->Interbase);
        tr.ensureActive();
        t = transportadora > 0 ? lerTransportadoraCte(tr, transportadora) : std::nullopt;
        tr.commit();
    }
    // The second argument tells the rule that the dispatcher is also the payer, so one call
    // supplies both groups of columns when the payer kind is "Expedidor".
    definirColunas(ColunasExpedidorCte(t, texto(QStringLiteral("TIPO_TOMADOR_SERVICO")) == QLatin1String("Expedidor")));
}

void Tfrmmov_conhecimento_transporte::tipoTomadorAlterado()
{
    dsquery->storeAll();
    AjustarAbasConhecimento();
    // The rule says where the payer's data comes from, and it is then read again from the
    // register. For a copied party, e.parte is used as the column that holds its code: the code
    // found there is loaded into the payer's columns. When that party has not been chosen yet the
    // code is 0 and the payer is cleared.
    const EfeitoTomadorCte e = EfeitoTipoTomador(texto(QStringLiteral("TIPO_TOMADOR_SERVICO")));
    switch (e.acao) {
    case EfeitoTomadorCte::Acao::CopiarParte:
        CarregarParticipante(static_cast<int>(valor(e.parte)), parte_cte::Tomador);
        break;
    case EfeitoTomadorCte::Acao::CopiarExpedidor:
        CarregarExpedidor(static_cast<int>(valor(QStringLiteral("EMISSOR_DOC_ANTERIOR"))));
        break;
    case EfeitoTomadorCte::Acao::Limpar:
        LimparParticipante(parte_cte::Tomador);
        break;
    }
}

// Brings tabs, grids and read-only fields in line with the kinds in the record. It changes no
// data, so it can be called freely: on loading, after a choice and before a save. Callers that
// react to a choice must store the controls first, since it reads the record.
void Tfrmmov_conhecimento_transporte::AjustarAbasConhecimento()
{
    if (!query1->isActive())
        return;
    const QString tipo = texto(QStringLiteral("TIPO_CTE"));
    // The tab is disabled as well as hidden, so that a page which does not apply to the bill
    // cannot be reached.
    const auto mostrar = [this](QWidget* aba, bool visivel) {
        const int i = pc_conhecimento_transporte->indexOf(aba);
        pc_conhecimento_transporte->setTabVisible(i, visivel);
        pc_conhecimento_transporte->setTabEnabled(i, visivel);
    };
    mostrar(tstomador, texto(QStringLiteral("TIPO_TOMADOR_SERVICO")) == QLatin1String("Outro"));
    const QString servico = texto(QStringLiteral("TIPO_SERVICO_CTE"));
    mostrar(tssubcontratacao, !servico.isEmpty() && servico != QLatin1String("Normal"));
    mostrar(tscomplementar, tipo == cte::Complemento);
    mostrar(tsanulacao, tipo == cte::Anulacao);
    mostrar(tssubstituicao, tipo == cte::Substituto);
    // Kinds 1 and 2 share the annulling CT-e's key; 3 the NF-e's; 4 the paper invoice.
    const int kind = static_cast<int>(valor(QStringLiteral("TIPO_CTE_SUBSTITUICAO")));
    // Page i belongs to kind i + 1: with kind 3 only the page at index 2, the NF-e, shows. With
    // kind 0, when none has been chosen, no page shows and the current one is left alone by the
    // test below.
    for (int i = 0; i < pcsubstituicao->count(); ++i) {
        pcsubstituicao->setTabVisible(i, kind == i + 1);
        pcsubstituicao->setTabEnabled(i, kind == i + 1);
    }
    if (kind >= 1 && kind <= pcsubstituicao->count())
        pcsubstituicao->setCurrentIndex(kind - 1);
    // Anything other than 01 and 04 counts as NF-e, a blank model included, so exactly one of the
    // two grids is visible in every case.
    const bool nfe = texto(QStringLiteral("MODELO_NF_REFERENCIADA")) != QLatin1String("01")
                     && texto(QStringLiteral("MODELO_NF_REFERENCIADA")) != QLatin1String("04");
    pcdocumentos->setTabVisible(0, nfe);
    pcdocumentos->setTabVisible(1, !nfe);
    pcdocumentos->setCurrentIndex(nfe ? 0 : 1);
    const bool complemento = tipo == cte::Complemento;
    for (ui::DataLineEdit* c : camposComplemento_)
        c->setReadOnly(!complemento);
}

// ---------------------------------------------------------------- values

void Tfrmmov_conhecimento_transporte::CalcularTotaisConhecimento()
{
    // The components have to be in the record before they are added up; the field just left would
    // otherwise count with its former value.
    dsquery->storeAll();
    ComponentesFreteCte c;
    c.freteValor = valor(QStringLiteral("FRETE_VALOR"));
    c.secCad = valor(QStringLiteral("VALOR_SEC_CAD"));
    c.seguro = valor(QStringLiteral("VALOR_SEGURO"));
    c.itr = valor(QStringLiteral("VALOR_ITR"));
    c.ademe = valor(QStringLiteral("VALOR_ADEME"));
    c.outros = valor(QStringLiteral("VALOR_OUTROS"));
    // A nature that is missing or not found counts as one without ICMS, so the total is still
    // worked out. The leading :: on the call below is needed: without it the name would mean this
    // very method and not the calculation function.
    const auto natureza = icms::lerNatureza(texto(QStringLiteral("NATUREZA_OPERACAO")));
    const TotaisCte t = ::CalcularTotaisConhecimento(c, natureza && natureza->incideIcms, valor(QStringLiteral("ALIQUOTA_ICMS")));
    definirColunas({{QStringLiteral("TOTAL"), t.total},
                    {QStringLiteral("BASE_ICMS"), t.baseIcms},
                    {QStringLiteral("VALOR_ICMS"), t.valorIcms}});
}

// Works out what follows from the operation nature: descriptions, tax code and ICMS rate. An
// unknown nature, or one that goes against the direction of the transport, is removed together
// with its tax code, so the bill does not keep descriptions of a nature it no longer has.
void Tfrmmov_conhecimento_transporte::AplicarNaturezaOperacao()
{
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    const QString codigo = texto(QStringLiteral("NATUREZA_OPERACAO"));
    const auto limparNatureza = [this] {
        definirColunas({{QStringLiteral("NATUREZA_OPERACAO"), QVariant()},
                        {QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), QVariant()},
                        {QStringLiteral("DESCRICAO_NATUREZA_NOTA_FISCAL"), QVariant()},
                        {QStringLiteral("TRIBUTO_ICMS"), QVariant()},
                        {QStringLiteral("DESCRICAO_TRIBUTO_ICMS"), QVariant()}});
    };
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    // The tax is joined with a left join, so a nature whose tax is absent or not registered is
    // still found. Its null description is what temTributo tests further down.
    db::Query n(tr, QStringLiteral("SELECT N.DESCRICAO, N.DESCRICAO_NOTA_FISCAL, N.TRIBUTO, T.DESCRICAO DESCRICAO_TRIBUTO "
                                   "FROM NATUREZA_OPERACAO N LEFT JOIN TRIBUTO T ON T.EMPRESA = N.EMPRESA AND "
                                   "T.CADASTRO = N.TRIBUTO WHERE N.EMPRESA = :E AND N.CADASTRO = :C"));
    n.setInt(QStringLiteral("E"), EmpresaAtual);
    n.setString(QStringLiteral("C"), codigo);
    n.open();
    if (codigo.isEmpty() || n.isEmpty()) {
        limparNatureza();
        return;
    }
    const std::optional<icms::Natureza> natureza = icms::lerNatureza(codigo);
    db::Query cliente(tr, QStringLiteral("SELECT NOME, ESTADO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    cliente.setInt(QStringLiteral("E"), EmpresaAtual);
    cliente.setInt(QStringLiteral("C"), static_cast<int>(valor(QStringLiteral("DESTINATARIO"))));
    cliente.open();
    // Without a registered consignee, or without a rate row for the consignee's state, direction
    // and rate cannot be judged. Both are skipped, the rate stays as it is, and the descriptions
    // are still filled in.
    if (!cliente.isEmpty()) {
        const QString estadoCliente = cliente.field(1).asString().trimmed();
        const auto estado = icms::lerAliquotaEstado(estadoCliente);
        if (estado) {
            // The origin takes the loading state and the sender's state, from which
            // OrigemConhecimento settles one. The direction check and the rate use the same
            // result, so they cannot disagree about where the transport begins.
            const QString origem = OrigemConhecimento(texto(QStringLiteral("ESTADO_CARREGAMENTO")),
                                                      texto(QStringLiteral("ESTADO_REMETENTE")));
            const QString recusa = ConferirDirecaoNaturezaCte(texto(QStringLiteral("TIPO_CTE")), codigo,
                                                              cliente.field(0).asString().trimmed(), estadoCliente, origem);
            if (!recusa.isEmpty()) {
                MensagemAtencao(recusa);
                limparNatureza();
                return;
            }
            const AliquotaCte a = AliquotaIcmsConhecimento(natureza, n.field(2).asString().trimmed(), origem,
                                                           texto(QStringLiteral("ESTADO_DESTINATARIO")), estado);
            definir(QStringLiteral("ALIQUOTA_ICMS"), a.aliquota);
            // ICMS due with no rate found is reported but does not undo the nature; the rate
            // returned is already in the record.
            if (a.icmsDevidoSemAliquota)
                MensagemAtencao(MensagemIcmsSemAliquota);
        }
    }
    // The tax code is copied only when the join found its description. Otherwise code and
    // description are both emptied, so that the bill does not hold a tax code missing from the
    // register.
    const bool temTributo = !n.field(3).isNull();
    definirColunas({{QStringLiteral("DESCRICAO_NATUREZA_OPERACAO"), n.field(0).asString().trimmed()},
                    {QStringLiteral("DESCRICAO_NATUREZA_NOTA_FISCAL"), n.field(1).asString().trimmed()},
                    {QStringLiteral("TRIBUTO_ICMS"), temTributo ? QVariant(n.field(2).asString().trimmed()) : QVariant()},
                    {QStringLiteral("DESCRICAO_TRIBUTO_ICMS"),
                     temTributo ? QVariant(n.field(3).asString().trimmed()) : QVariant()}});
    tr.commit();
}

// Recalculates the rate for a tax code chosen by the user. It follows the same path as
// AplicarNaturezaOperacao, except that the code comes from the bill and not from the nature, and
// the direction of the nature is not checked again.
void Tfrmmov_conhecimento_transporte::AplicarTributoIcms()
{
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    const QString codigo = texto(QStringLiteral("TRIBUTO_ICMS"));
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    db::Query t(tr, QStringLiteral("SELECT DESCRICAO FROM TRIBUTO WHERE EMPRESA = :E AND CADASTRO = :C"));
    t.setInt(QStringLiteral("E"), EmpresaAtual);
    t.setString(QStringLiteral("C"), codigo);
    t.open();
    // An unregistered code is removed along with its description; the rate is not touched.
    if (t.isEmpty()) {
        definirColunas({{QStringLiteral("TRIBUTO_ICMS"), QVariant()}, {QStringLiteral("DESCRICAO_TRIBUTO_ICMS"), QVariant()}});
        return;
    }
    definir(QStringLiteral("DESCRICAO_TRIBUTO_ICMS"), t.field(0).asString().trimmed());
    db::Query cliente(tr, QStringLiteral("SELECT ESTADO FROM CLIENTE WHERE EMPRESA = :E AND CADASTRO = :C"));
    cliente.setInt(QStringLiteral("E"), EmpresaAtual);
    cliente.setInt(QStringLiteral("C"), static_cast<int>(valor(QStringLiteral("DESTINATARIO"))));
    cliente.open();
    const auto natureza = icms::lerNatureza(texto(QStringLiteral("NATUREZA_OPERACAO")));
    const auto estado = cliente.isEmpty() ? std::nullopt : icms::lerAliquotaEstado(cliente.field(0).asString().trimmed());
    tr.commit();
    // Both the nature and the state's rates are needed for the calculation. If one of them is
    // missing, the new tax code stays and the rate remains the one already there.
    if (natureza && estado) {
        const AliquotaCte a = AliquotaIcmsConhecimento(
            natureza, codigo,
            OrigemConhecimento(texto(QStringLiteral("ESTADO_CARREGAMENTO")), texto(QStringLiteral("ESTADO_REMETENTE"))),
            texto(QStringLiteral("ESTADO_DESTINATARIO")), estado);
        definir(QStringLiteral("ALIQUOTA_ICMS"), a.aliquota);
        if (a.icmsDevidoSemAliquota)
            MensagemAtencao(MensagemIcmsSemAliquota);
    }
}

void Tfrmmov_conhecimento_transporte::conferirCnpjCpfNotaPapel()
{
    dsquery->storeAll();
    const QString t = texto(QStringLiteral("CNPJ_CPF_NF_ANULACAO"));
    if (t.trimmed().isEmpty())
        return;
    const ConferenciaCnpjCpf r = ConferirCnpjCpfNotaPapelCte(t);
    // The adjusted text is written back before the refusal is looked at, so the user sees the
    // number in its adjusted form even when it is refused. Comparing first keeps a number that
    // needs no adjusting from marking the record as modified.
    if (r.texto != t)
        definir(QStringLiteral("CNPJ_CPF_NF_ANULACAO"), r.texto);
    if (r.recusa.isEmpty())
        return;
    RecusarCodigoDigitado(edtcnpj_cpf_nf_anulacao, r.recusa);
}

// One check for all the key fields: it reads the column to which the given control is bound, so it
// needs to know neither the tab nor the kind of key. The controls are stored first so that the
// column holds what was just typed.
void Tfrmmov_conhecimento_transporte::conferirChave(ui::DataLineEdit* campo)
{
    dsquery->storeAll();
    const QString recusa = ConferirChaveDigitadaCte(campo->field().asString());
    if (recusa.isEmpty())
        return;
    RecusarCodigoDigitado(campo, recusa);
}

// ---------------------------------------------------------------- invoice import

void Tfrmmov_conhecimento_transporte::ImportarNotaFiscal()
{
    // Fills a new bill from an invoice already issued: consignee, nature, delivery date, quantity
    // and total, and finally the invoice's key as the first carried document. The order matters,
    // since the consignee brings a nature that is replaced afterwards, and the header has to be
    // saved before a row can be added.
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    const int serieNota = static_cast<int>(valor(QStringLiteral("SERIE_NOTA")));
    const int numeroNota = static_cast<int>(valor(QStringLiteral("NUMERO_NOTA")));
    if (serieNota <= 0 || numeroNota <= 0)
        return;
    // The import is for bills not stored yet, as it replaces the consignee and the values. On a
    // stored one the user is told so and the changes on screen are undone.
    if (registroExistente()) {
        MensagemAtencao(QStringLiteral("Impossível Importar Nota Fiscal. O Conhecimento de Transporte já foi lançado."));
        desfazerAlteracoes();
        return;
    }
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    db::Query nota(tr, QStringLiteral("SELECT ESTADO_CLIENTE, QUANTIDADE, TOTAL, IDENTIFICACAO_XML, CNPJ_CPF_CLIENTE, "
                                      "CLIENTE FROM NOTA WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N"));
    // The invoices may belong to another company: the parameter says from which one they are
    // taken, while the bill itself remains in the current company.
    const int empresaNota = ParsisEmpresaAtual().inteiro(parsis::Coluna::EMPRESA_IMPORTACAO_CTE);
    nota.setInt(QStringLiteral("E"), empresaNota);
    nota.setInt(QStringLiteral("S"), serieNota);
    nota.setInt(QStringLiteral("N"), numeroNota);
    nota.open();
    if (nota.isEmpty())
        return;
    // The consignee is the invoice's customer. Another company's invoice
    // names a customer of that company's register: the customer is found
    // here by CNPJ/CPF, never by the other company's code.
    int destinatario = nota.field(5).asInt();
    if (empresaNota != EmpresaAtual) {
        const QString cnpj = nota.field(4).asString().trimmed();
        db::Query cliente(tr, QStringLiteral("SELECT FIRST 1 CADASTRO FROM CLIENTE WHERE EMPRESA = :E AND CNPJ_CPF = :C "
                                             "ORDER BY CADASTRO"));
        cliente.setInt(QStringLiteral("E"), EmpresaAtual);
        cliente.setString(QStringLiteral("C"), cnpj);
        cliente.open();
        // A blank CNPJ/CPF is refused even if the query found someone, because it would match a
        // customer who is also registered without one.
        if (cnpj.isEmpty() || cliente.isEmpty()) {
            MensagemAtencao(QStringLiteral("O Destinatário da Nota Fiscal (CNPJ / CPF %1) não está cadastrado como "
                                           "Cliente. Verifique...")
                                .arg(cnpj));
            return;
        }
        destinatario = cliente.field(0).asInt();
    }
    // What is needed from the invoice is copied to local variables so that the transaction can be
    // ended before the steps below, which open their own and may wait for the user at a message.
    const QString estadoNota = nota.field(0).asString().trimmed();
    const double quantidade = nota.field(1).asDouble(), total = nota.field(2).asDouble();
    const QString xml = nota.field(3).asString().trimmed().left(48);
    tr.commit();
    CarregarParticipante(destinatario, parte_cte::Destinatario);
    const Parsis& p = ParsisEmpresaAtual();
    // CarregarParticipante has just proposed a nature from the customer's register. The state
    // written on the invoice prevails over it, so the nature is set again and applied once more.
    definir(QStringLiteral("NATUREZA_OPERACAO"), estadoNota != p.texto(parsis::Coluna::ESTADO)
                                                     ? p.texto(parsis::Coluna::NATUREZA_OPERACAO_CT_EXTERNA)
                                                     : p.texto(parsis::Coluna::NATUREZA_OPERACAO_CT_INTERNA));
    AplicarNaturezaOperacao();
    const QDate emissao = query1->field(QStringLiteral("EMISSAO")).asDate();
    // Delivery is proposed for the day after the bill's issue: issued on 10 March, it becomes 11
    // March at midnight. Quantity and total are rounded to two decimals with halves away from
    // zero, so 10.125 is stored as 10.13.
    definirColunas({{QStringLiteral("PREVISAO_ENTREGA"), QDateTime(emissao.addDays(1), QTime(0, 0))},
                    {QStringLiteral("QUANTIDADE_NOTA_FISCAL"), os::roundHalfAway(quantidade, 2)},
                    {QStringLiteral("TOTAL_NOTA_FISCAL"), os::roundHalfAway(total, 2)}});
    // Entering the grid saves the header; the invoice's key becomes its row.
    if (!GravarAntesDaGrade(*this))
        return;
    // The new row receives company, series, number and zeros from the grid's onNewRecord, so only
    // the key is missing. commitRetaining makes the row permanent and keeps the transaction open
    // for the screen, which goes on using the same record.
    auto& itens = dbdocumentos_fiscais_nfe->dados;
    itens.append();
    itens.field(QStringLiteral("ARQUIVO_XML_NFE")).setString(xml);
    itens.post();
    trquery1->commitRetaining();
    FocarNaPagina(dbdocumentos_fiscais_nfe);
}

// ---------------------------------------------------------------- save

bool Tfrmmov_conhecimento_transporte::verificarCampos()
{
    // Gathers the header for the save rule, stopping at the first refusal it returns. Values are
    // stored before they are read, and the tabs are adjusted so that a field to be corrected is on
    // a visible page.
    dsquery->storeAll();
    AjustarAbasConhecimento();
    CabecalhoCte c;
    c.status = texto(QStringLiteral("STATUS"));
    c.tipoCte = texto(QStringLiteral("TIPO_CTE"));
    c.remetente = static_cast<int>(valor(QStringLiteral("REMETENTE")));
    // The two dates are passed as the text on screen and not as the record's value, so the rule
    // judges what the user actually sees in the field.
    c.textoEmissao = edtemissao->text();
    c.destinatario = static_cast<int>(valor(QStringLiteral("DESTINATARIO")));
    c.produtoPredominante = texto(QStringLiteral("PRODUTO_PREDOMINANTE"));
    c.textoPrevisaoEntrega = edtprevisao_entrega->text();
    c.natureza = texto(QStringLiteral("NATUREZA_OPERACAO"));
    c.tributoIcms = texto(QStringLiteral("TRIBUTO_ICMS"));
    c.quantidadeNotaFiscal = valor(QStringLiteral("QUANTIDADE_NOTA_FISCAL"));
    c.totalNotaFiscal = valor(QStringLiteral("TOTAL_NOTA_FISCAL"));
    c.unidadeNotaFiscal = texto(QStringLiteral("UNIDADE_NOTA_FISCAL"));
    c.numeroCiot = texto(QStringLiteral("NUMERO_CIOT"));
    c.chaveCteOriginal = texto(QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"));
    c.placa = texto(QStringLiteral("PLACA_CAMINHAO"));
    c.tipoTomador = texto(QStringLiteral("TIPO_TOMADOR_SERVICO"));
    c.tomador = static_cast<int>(valor(QStringLiteral("TOMADOR")));
    // The rule is told whether the user asked for the save, by button or by key, or whether it
    // comes from another step of the screen. Confirmations go through the function passed to it,
    // which opens the question.
    const bool doBotao = origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key;
    const auto recusa = ConferirGravacaoCte(c, doBotao, [](const QString& p) { return Confirmar(p); });
    if (!recusa)
        return true;
    if (!recusa->mensagem.isEmpty())
        MensagemAtencao(recusa->mensagem);
    // A status refusal cannot be solved by correcting a field. The changes are undone and the
    // focus goes back to the number, where another bill can be chosen.
    if (recusa->statusRecusado) {
        desfazerAlteracoes();
        focar(edtnumero);
        return false;
    }
    // Translates the column named by the rule into the object name of its control. Those names are
    // set in the builders, some of them derived from the column, so renaming a control or adding a
    // check to the rule calls for an entry here.
    static const QHash<QString, QString> campos{
        {QStringLiteral("REMETENTE"), QStringLiteral("edtremetente")},
        {QStringLiteral("EMISSAO"), QStringLiteral("edtemissao")},
        {QStringLiteral("DESTINATARIO"), QStringLiteral("edtdestinatario")},
        {QStringLiteral("PRODUTO_PREDOMINANTE"), QStringLiteral("edtproduto_predominante")},
        {QStringLiteral("PREVISAO_ENTREGA"), QStringLiteral("edtprevisao_entrega")},
        {QStringLiteral("NATUREZA_OPERACAO"), QStringLiteral("edtnatureza_operacao")},
        {QStringLiteral("TRIBUTO_ICMS"), QStringLiteral("edttributo_icms")},
        {QStringLiteral("QUANTIDADE_NOTA_FISCAL"), QStringLiteral("edtquantidade_nota_fiscal")},
        {QStringLiteral("TOTAL_NOTA_FISCAL"), QStringLiteral("edttotal_nota_fiscal")},
        {QStringLiteral("UNIDADE_NOTA_FISCAL"), QStringLiteral("cbunidade_nota_fiscal")},
        {QStringLiteral("NUMERO_CIOT"), QStringLiteral("edtnumero_ciot")},
        {QStringLiteral("CHAVE_ACESSO_CTE_ORIGINAL"), QStringLiteral("edtchave_acesso_cte_original")},
        {QStringLiteral("PLACA_CAMINHAO"), QStringLiteral("edtplaca_caminhao")},
        {QStringLiteral("TOMADOR"), QStringLiteral("edttomador")}};
    // The control may be on a tab that is not in front, hence FocarNaPagina and not a plain focus.
    if (QWidget* w = findChild<QWidget*>(campos.value(recusa->campo)))
        FocarNaPagina(w);
    return false;
}

void Tfrmmov_conhecimento_transporte::antesGravar()
{
    // Last step before the header is written. A row still being typed in a grid is dropped, so
    // that only rows already posted belong to the bill. The interstate split is then calculated
    // from the values about to be stored, so it cannot lag behind a late change of rate or base.
    for (GradeDetalhe* g : {dbdocumentos_fiscais_nfe, dbdocumentos_fiscais_nota_fiscal})
        g->cancelar();
    AjustarAbasConhecimento();
    const QString origem = OrigemConhecimento(texto(QStringLiteral("ESTADO_CARREGAMENTO")),
                                              texto(QStringLiteral("ESTADO_REMETENTE")));
    const QString destino = texto(QStringLiteral("ESTADO_DESTINATARIO"));
    // The year of issue is one of the inputs of the split, next to origin, destination and the
    // payer's registration kind. A bill saved again with a date in another year may therefore get
    // other shares.
    const QDate emissao = query1->field(QStringLiteral("EMISSAO")).asDate();
    const PartilhaCte p = CalcularPartilhaConhecimento(
        origem, destino, texto(QStringLiteral("TIPO_IE_TOMADOR")), icms::lerNatureza(texto(QStringLiteral("NATUREZA_OPERACAO"))),
        emissao.year(), valor(QStringLiteral("BASE_ICMS")), valor(QStringLiteral("ALIQUOTA_ICMS")),
        icms::lerAliquotaEstado(destino));
    // The results go into the record itself and are stored by the same save. They are written
    // whatever their value, so a bill that no longer has a split does not keep the figures of an
    // earlier save.
    definirColunas({{QStringLiteral("PERCENTUAL_PARTILHA"), p.percentual},
                    {QStringLiteral("ALIQUOTA_ICMS_DESTINO"), p.aliquotaDestino},
                    {QStringLiteral("ALIQUOTA_FCP_DESTINO"), p.aliquotaFcp},
                    {QStringLiteral("ALIQUOTA_INTERESTADUAL"), p.aliquotaInterestadual},
                    {QStringLiteral("BASE_ICMS_DESTINO"), p.baseDestino},
                    {QStringLiteral("VALOR_FCP_DESTINO"), p.valorFcp},
                    {QStringLiteral("VALOR_ICMS_INTER_ORIGEM"), p.valorOrigem},
                    {QStringLiteral("VALOR_ICMS_INTER_DESTINO"), p.valorDestino}});
}

// Series and date complete the number in the log, since the same number can exist in several
// series.
QString Tfrmmov_conhecimento_transporte::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Numero  ") + codigo.toString() + QStringLiteral("  Serie  ") + QString::number(*serie_)
           + QStringLiteral("  Emissão  ") + edtemissao->text();
}

QString Tfrmmov_conhecimento_transporte::observacaoLog() const
{
    return texto(QStringLiteral("NOME_DESTINATARIO")) + QStringLiteral(" ( ") + texto(QStringLiteral("DESTINATARIO"))
           + QStringLiteral(" )");
}

void Tfrmmov_conhecimento_transporte::aposGravar(const QVariant&)
{
    // Companion and titles are offered only when the user asked for the save. Entering a grid and
    // importing an invoice save the header too, and questions at that point would interrupt the
    // typing.
    if (origemGravacao() != ui::Trigger::Button && origemGravacao() != ui::Trigger::Key)
        return;
    entregarAoCompanheiro();
    // The titles are offered only when the company's parameter is "2". The companion has already
    // been dealt with by then, and neither step depends on the answer given to the other.
    if (ParsisEmpresaAtual().texto(parsis::Coluna::GERA_RECEBER_CTE) == QLatin1String("2"))
        oferecerTitulos();
    // oferecerTitulos leaves the bill's number in this global. It is reset so that the next screen
    // does not take it for a document handed over to it.
    NumeroDocumento = 0;
}

void Tfrmmov_conhecimento_transporte::entregarAoCompanheiro()
{
    // The status decides both whether the XML may be generated and how the question is put:
    // novaGeracao marks a bill that has one already, and the user is then asked about generating
    // it again.
    const cte::Permissoes p = cte::PermissoesDoStatus(texto(QStringLiteral("STATUS")));
    if (!p.gerar)
        return;
    const QString pergunta =
        p.novaGeracao ? QStringLiteral("O Conhecimento de Transporte já se Encontra com o Arquivo XML Gerado. Desejas "
                                       "Gerar o Arquivo XML Novamente ?")
                      : QStringLiteral("Desejas Gerar o Arquivo XML do Conhecimento de Transporte ?");
    if (!Confirmar(pergunta))
        return;
    // The library held since the constructor is released before the companion program is started,
    // and it is not loaded again here.
    LiberarDllCte();
    // The arguments are positional: the command, then company, series and number, then a fixed
    // "0". The bill is already saved at this point, which matters because the other program
    // receives its key and not its data.
    IniciarProgramaCompanheiro(ProgramaCTe,
                               {QStringLiteral("Gerar_XML"), QString::number(EmpresaAtual), QString::number(*serie_),
                                QString::number(codigoDigitado()), QStringLiteral("0")},
                               QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo CTe.exe"));
}

void Tfrmmov_conhecimento_transporte::oferecerTitulos()
{
    // The freight is billed to the consignee, whatever the payer kind, under
    // the CT-e's own series.
    const int numero = codigoDigitado();
    DocumentoTitulos d;
    d.tipoDocumento = QStringLiteral("CT");
    d.cliente = static_cast<int>(valor(QStringLiteral("DESTINATARIO")));
    d.numero = numero;
    {
        // Read committed lets the count include titles that other stations have already committed.
        // The series found is the one podeExcluir and excluirDetalhes will look under later, since
        // they call the same function.
        db::Transaction tr(dm->Interbase, db::readCommitted());
        tr.ensureActive();
        d.serie = SerieTitulosConhecimento(tr, *serie_, numero, d.cliente);
        tr.commit();
    }
    d.valorDocumento = valor(QStringLiteral("TOTAL"));
    d.emissao = query1->field(QStringLiteral("EMISSAO")).asDate();
    d.referencia = QStringLiteral("CT ") + QString::number(numero);
    d.situacaoTitulo = 1;
    d.instrucaoCobranca = 3;
    // The hand-over globals of the payment condition, set only for it.
    TipoDocumento = d.tipoDocumento;
    // The condition receives the document twice, as a parameter and through these globals, so both
    // must say the same. The series here is the one chosen for the titles, which for an older bill
    // can be 1 and differ from the bill's own.
    ClienteAtual = d.cliente;
    NumeroDocumento = numero;
    const QString serieAntes = SerieDocumento;
    SerieDocumento = QString::number(d.serie);
    SequenciaDocumento = 1;
    {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // With no function set the step is skipped. SerieDocumento is put back afterwards in
        // either case, because other screens rely on it, while aposGravar takes care of the
        // number.
        if (abrirCondicaoPagamento)
            abrirCondicaoPagamento(d);
    }
    SerieDocumento = serieAntes;
}

// ---------------------------------------------------------------- delete

bool Tfrmmov_conhecimento_transporte::podeExcluir()
{
    // Runs two checks before the user is asked to confirm: the status must allow deletion, and the
    // titles must have no payments. Each refusal explains itself and returns the screen to the
    // stored record.
    const QString status = texto(QStringLiteral("STATUS"));
    if (!cte::PermissoesDoStatus(status).excluir) {
        MensagemAtencao(
            QStringLiteral("Conhecimento de Transporte com Status \"%1\". Impossível Excluir o Registro.").arg(status));
        desfazerAlteracoes();
        return false;
    }
    // Its receivable titles go with it; paid ones keep it until their
    // payments are undone where they were made.
    db::Transaction tr(dm->Interbase, db::readCommitted());
    const int destinatario = static_cast<int>(valor(QStringLiteral("DESTINATARIO")));
    // A row in IT_RECEBER is a payment of a title. One is enough to keep the bill, whatever its
    // amount, and whether the title is fully paid makes no difference.
    db::Query pagos(tr, QStringLiteral("SELECT COUNT(*) FROM IT_RECEBER WHERE EMPRESA = :E AND DOCUMENTO = 'CT' AND "
                                       "CLIENTE = :C AND NUMERO = :N AND SERIE = :S"));
    pagos.setInt(QStringLiteral("E"), EmpresaAtual);
    pagos.setInt(QStringLiteral("C"), destinatario);
    pagos.setInt(QStringLiteral("N"), codigoDigitado());
    // The search must use the series under which the titles were kept. With the bill's own series,
    // payments on titles of an older bill kept in series 1 would be missed.
    pagos.setInt(QStringLiteral("S"), SerieTitulosConhecimento(tr, *serie_, codigoDigitado(), destinatario));
    pagos.open();
    const bool temPagamentos = pagos.field(0).asInt() > 0;
    tr.commit();
    if (!temPagamentos)
        return true;
    MensagemAtencao(QStringLiteral("O Conhecimento de Transporte possui Títulos a Receber com Pagamentos. Estorne os "
                                   "Pagamentos antes de Excluir o Conhecimento. Verifique..."));
    desfazerAlteracoes();
    return false;
}

void Tfrmmov_conhecimento_transporte::excluirDetalhes(db::Transaction& tr)
{
    // The "CT" titles its save offered, for its consignee in its series.
    const int destinatario = static_cast<int>(valor(QStringLiteral("DESTINATARIO")));
    // Found before anything is deleted, because the answer depends on counting the titles
    // themselves: once they were gone, the function could point to another series.
    const int serieTitulos = SerieTitulosConhecimento(tr, *serie_, codigoDigitado(), destinatario);
    try {
        // Still without payments, as podeExcluir found them before the
        // question: one received meanwhile keeps the bill.
        ConferirPagamentosDocumentoReceber(tr, QStringLiteral("CT"), destinatario, codigoDigitado(), 0, serieTitulos);
        // Items and titles are deleted in the transaction received from the caller, so they stand
        // or fall with the deletion of the header. A separate transaction could leave a bill
        // without its rows.
        db::Query q(tr, QStringLiteral("DELETE FROM IT_CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = :S AND "
                                       "NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("S"), *serie_);
        q.setInt(QStringLiteral("N"), codigoDigitado());
        q.execute();
        ExcluirTitulosDocumento(tr, QStringLiteral("CT"), destinatario, codigoDigitado(), serieTitulos, 0);
    } catch (const ErroReceber& e) {
        // The reason is shown here, and the exception that follows stops the deletion without a
        // second message. Returning normally instead would let the caller go on and delete the
        // header.
        MensagemAtencao(e.mensagem());
        throw ui::SilentAbort();
    }
}

// ---------------------------------------------------------------- DACTE

void Tfrmmov_conhecimento_transporte::imprimirConhecimento()
{
    // The number is taken before the edit is cancelled, because cancelling a new record may take
    // the number away with it. Printing works from what is stored, so unsaved typing is dropped.
    const int numero = codigoDigitado();
    {
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    // The status is read from the table and not from the screen: the companion writes it while the
    // bill is open here, and an authorisation granted since then would not show in the loaded
    // record.
    db::Query q(tr, QStringLiteral("SELECT STATUS FROM CONHECIMENTO_TRANSPORTE WHERE EMPRESA = :E AND SERIE = :S AND "
                                   "NUMERO = :N"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("S"), *serie_);
    q.setInt(QStringLiteral("N"), numero);
    q.open();
    const bool existe = !q.isEmpty();
    const QString status = existe ? q.field(0).asString().trimmed() : QString();
    tr.commit();
    // Covers both an empty number and a bill typed but not saved; neither has a row to print.
    if (!existe) {
        MensagemAtencao(QStringLiteral("Conhecimento de Transporte não Informado ou Inexistente. Verifique..."));
        limpar();
        return;
    }
    if (!cte::PermissoesDoStatus(status).imprimir) {
        MensagemAtencao(QStringLiteral("O Conhecimento de Transporte não se Encontra Autorizado. Verifique..."));
        limpar();
        return;
    }
    // The question comes first, so the user is asked even when no print function is set; in that
    // case nothing follows.
    if (Confirmar(QStringLiteral("Desejas Imprimir o Conhecimento de Transporte ?")) && imprimirDacte)
        imprimirDacte(*serie_, numero);
}
