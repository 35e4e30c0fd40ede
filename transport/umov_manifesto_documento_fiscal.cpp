/*
 * Edits an electronic manifest of fiscal documents: a header row identified by company, series and
 * number, plus four lists of documents, drivers, loading cities and toll vouchers. Header and
 * lists share the transaction trquery1, and the series lives in a shared integer that the
 * register's declaration reads at the moment of use. Entering a list first saves the header under
 * a short set of checks, while the save button or key demands the complete set. A typed document
 * key is looked up and fills its row; after a row is posted or removed, acompanharDocumentos moves
 * the header's totals by the difference. The header must be laid out before the tabs, because the
 * lists refer to its fields and to one another for focus. A complete save can end by starting the
 * companion program that generates the file.
 */
#include "transport/umov_manifesto_documento_fiscal.h"

#include "frames/formularios.h"
#include "frames/grade_detalhe.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/campos_parte.h"
#include "parties/pesquisa_transportadora.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/os/numbers.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/dialogs.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/programas_companheiros.h"
#include "services/relogio.h"
#include "services/udm.h"
#include "transport/regras_cte.h"
#include "transport/serie_documento.h"
#include "transport/ucons_conhecimento_transporte.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used for the declaration and for both column lists built in the constructor, which have to
// describe the same table.
const QString TabelaManifesto = QStringLiteral("MANIFESTO_DOC_ELETRONICO");
// Written by the companion once the row exists: a save of the screen never
// writes them.
const QStringList ColunasNaoGravadas = {QStringLiteral("STATUS"), QStringLiteral("NUMERO_LOTE"),
                                        QStringLiteral("IDENTIFICACAO_ARQUIVO_XML"), QStringLiteral("ARQUIVO_XML"),
                                        QStringLiteral("MOTIVO_CANCELAMENTO")};
// The detail tables that excluirDetalhes empties together with the header. A new list needs its
// table added here, or its rows would stay behind.
const QStringList Listas = {QStringLiteral("IT_MANIFESTO_DOCUMENTO"), QStringLiteral("IT_MANIFESTO_CONDUTOR"),
                            QStringLiteral("IT_MANIFESTO_CID_CARREGA"), QStringLiteral("IT_MANIFESTO_PEDAGIO")};

// Describes the header to the base screen: the number is the key and counts within a series. The
// closure holds its own share of the integer, so a later change of series is seen without
// rebuilding the declaration.
DeclaracaoCadastro declaracaoManifesto(const std::shared_ptr<int>& serie)
{
    DeclaracaoCadastro d;
    d.tabela = TabelaManifesto;
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QStringLiteral("STATUS");
    // STATUS serves as the record's description, but the user cannot type it, so the base must not
    // demand it.
    d.descricaoObrigatoria = false;
    d.colunaEscopo = QStringLiteral("SERIE");
    d.valorEscopo = [serie] { return QVariant(*serie); };
    d.abreComConsulta = false;
    d.commitRetaining = true;
    d.novoRegistroSomentePeloBotao = true;
    d.rotuloCodigoObrigatorio = QStringLiteral("Número");
    // %1 is the number that was taken and %2 the one the manifest was finally saved under.
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já havia sido utilizado por outro usuário. O Manifesto foi "
                                           "gravado com o número %2.");
    d.mensagemRegistroBloqueado = QStringLiteral("Registros Duplicados. O Registro está sendo utilizado por outro "
                                                 "usuário. Verifique...");
    return d;
}

// Binds the three key columns shared by the header and its lists. The query must name its
// parameters exactly EMPRESA, SERIE and NUMERO.
void vincularManifesto(db::Query& q, int empresa, int serie, int numero)
{
    q.setInt(QStringLiteral("EMPRESA"), empresa);
    q.setInt(QStringLiteral("SERIE"), serie);
    q.setInt(QStringLiteral("NUMERO"), numero);
}

// Shows the text of a vehicle beside its code. It takes neither typing nor focus, so Tab passes
// from code to code.
QLineEdit* descricaoVeiculo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// A code typed in a list cell: the row the query finds shows its columns
// beside the code, or the code and those columns are emptied.
QVariant codigoDaLista(GradeDetalhe* grade, db::Query& q, const QStringList& colunas, int codigo)
{
    // The caller has bound the parameters already. Columns are matched by position: the query's
    // field i goes to colunas[i], so the SELECT must list them in the same order.
    q.open();
    auto& d = grade->dados;
    for (int i = 0; i < colunas.size(); ++i) {
        if (q.isEmpty())
            d.field(colunas.at(i)).setNull();
        else
            d.field(colunas.at(i)).setString(q.field(i).asString().trimmed());
    }
    // The result is the value the code cell receives. An unknown code, zero or a negative one
    // empties it instead of leaving a number without a matching row.
    return q.isEmpty() || codigo <= 0 ? QVariant() : QVariant(codigo);
}

// A function, so that it can be handed to the list as the source of its message for a duplicate
// key and also give chaveDigitada the same text.
QString documentoRepetido()
{
    return QStringLiteral("Documento já informado neste Manifesto. Verifique...");
}

} // namespace

// Reads the stored rows through the caller's transaction, so rows written there and not yet
// committed are included. The first number is the value, the second the weight.
QPair<double, double> SomarDocumentosListados(db::Transaction& tr, int empresa, int serie, int numero)
{
    db::Query q(tr, QStringLiteral("SELECT SUM(VALOR_DOCUMENTO), SUM(PESO_DOCUMENTO) FROM IT_MANIFESTO_DOCUMENTO WHERE "
                                   "EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO"));
    vincularManifesto(q, empresa, serie, numero);
    q.open();
    // A SUM without GROUP BY returns one row even when the list is empty, so the fields are read
    // without an isEmpty test.
    return {q.field(0).asDouble(), q.field(1).asDouble()};
}

// Moves the stored totals by a difference, which is negative when a document is removed or
// replaced by a smaller one. Reading and writing happen in the caller's transaction.
void AcrescentarTotaisManifesto(db::Transaction& tr, int empresa, int serie, int numero, double valor, double pesoKg)
{
    // WITH LOCK holds the header row from this read until the transaction ends. Without it, two
    // stations adding documents could both start from the same totals, and one of the two
    // additions would be lost.
    db::Query cabecalho(tr, QStringLiteral("SELECT UNIDADE_MEDIDA_CARGA, VALOR_TOTAL_MERCADORIA, PESO_TOTAL_MERCADORIA "
                                           "FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE "
                                           "AND NUMERO = :NUMERO WITH LOCK"));
    vincularManifesto(cabecalho, empresa, serie, numero);
    cabecalho.open();
    // With no header stored there is nothing to add to, and the call ends without an error.
    if (cabecalho.isEmpty())
        return;
    // The weight arrives in kilograms while the header keeps its own unit, so the stored unit goes
    // into the calculation. Value comes before weight in the pair, as in the SELECT.
    const mdfe::TotaisManifesto t = mdfe::AcrescentarDocumentosManifesto(
        {cabecalho.field(1).asDouble(),
         cabecalho.field(2).asDouble()},
        valor, pesoKg, cabecalho.field(0).asString());
    db::Query gravar(tr, QStringLiteral("UPDATE MANIFESTO_DOC_ELETRONICO SET VALOR_TOTAL_MERCADORIA = :V, "
                                        "PESO_TOTAL_MERCADORIA = :P WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                        "NUMERO = :NUMERO"));
    vincularManifesto(gravar, empresa, serie, numero);
    gravar.setDouble(QStringLiteral("V"), t.valor);
    gravar.setDouble(QStringLiteral("P"), t.peso);
    gravar.execute();
}

// Searches the company's own documents first, by the model inside the key, and then the received
// ones. When nothing matches, d goes back with its default origin, which tells the caller that the
// document is not on file.
mdfe::DocumentoEncontrado ProcurarDocumentoManifesto(db::Transaction& tr, int empresa, const mdfe::ChaveManifesto& c)
{
    mdfe::DocumentoEncontrado d;
    if (c.modelo == QLatin1String("55")) {
        // An invoice is found by its key alone, whichever company issued it.
        db::Query nota(tr, QStringLiteral("SELECT FIRST 1 TOTAL, PESO_BRUTO, CODIGO_CIDADE_CLIENTE, CIDADE_CLIENTE "
                                          "FROM NOTA WHERE IDENTIFICACAO_XML = :K AND SERIE = :S AND NUMERO = :N"));
        nota.setString(QStringLiteral("K"), c.digitos);
        nota.setInt(QStringLiteral("S"), c.serie);
        nota.setInt(QStringLiteral("N"), c.numero);
        nota.open();
        if (!nota.isEmpty()) {
            d.origem = mdfe::OrigemDocumento::Nota;
            d.total = nota.field(0).asDouble();
            d.pesoBruto = nota.field(1).asDouble();
            d.cidade = nota.field(2).asInt();
            d.nomeCidade = nota.field(3).asString().trimmed();
            return d;
        }
    } else if (c.modelo == QLatin1String("57")) {
        // The table stores the file name, not the bare key, so the digits get the suffix
        // "-cte.xml" before the comparison.
        db::Query cte(tr, QStringLiteral("SELECT FIRST 1 TOTAL_NOTA_FISCAL, QUANTIDADE_NOTA_FISCAL, "
                                         "UNIDADE_NOTA_FISCAL, CIDADE_DESTINATARIO, NOME_CIDADE_DESTINATARIO, NUMERO "
                                         "FROM CONHECIMENTO_TRANSPORTE WHERE IDENTIFICACAO_ARQUIVO_XML_CTE = :K"));
        cte.setString(QStringLiteral("K"), c.digitos + QStringLiteral("-cte.xml"));
        cte.open();
        if (!cte.isEmpty()) {
            d.origem = mdfe::OrigemDocumento::Conhecimento;
            d.total = cte.field(0).asDouble();
            d.quantidade = cte.field(1).asDouble();
            d.unidade = cte.field(2).asString();
            d.cidade = cte.field(3).asInt();
            d.nomeCidade = cte.field(4).asString().trimmed();
            d.numeroCte = cte.field(5).asInt();
            return d;
        }
    } else {
        // Models other than 55 and 57 are not searched, not even among the received documents.
        return d;
    }
    // A document received: its supplier's city.
    db::Query entrada(tr, QStringLiteral("SELECT FIRST 1 E.TOTAL, F.CIDADE, C.NOME FROM ENTRADA E LEFT JOIN FORNECEDOR F "
                                         "ON F.EMPRESA = E.EMPRESA AND F.CADASTRO = E.FORNECEDOR LEFT JOIN CIDADE C ON "
                                         "C.CADASTRO = F.CIDADE WHERE E.EMPRESA = :E AND E.SERIE = :S AND E.NOTA = :N "
                                         "AND E.MODELO_DOCUMENTO_FISCAL = :M AND E.CNPJ_CPF_FORNECEDOR = :C"));
    // Reached when a model 55 or 57 key was not found above. Here the company does count, and the
    // document is recognised by series, number, model and issuer instead of by its key.
    entrada.setInt(QStringLiteral("E"), empresa);
    // Bound as text, unlike the series of the outgoing invoices above, which is bound as a number.
    entrada.setString(QStringLiteral("S"), QString::number(c.serie));
    entrada.setInt(QStringLiteral("N"), c.numero);
    entrada.setString(QStringLiteral("M"), c.modelo);
    entrada.setString(QStringLiteral("C"), c.cnpjEmitente);
    entrada.open();
    // The joins are LEFT joins, so a received document is found even if its supplier or city is
    // missing. No weight is read here, so the weight in d keeps its default.
    if (!entrada.isEmpty()) {
        d.origem = mdfe::OrigemDocumento::Entrada;
        d.total = entrada.field(0).asDouble();
        d.cidade = entrada.field(1).asInt();
        d.nomeCidade = entrada.field(2).asString().trimmed();
    }
    return d;
}

// The integer is created before the base class is built, because the declaration passed to the
// base already needs it. The member serie_ does not exist yet at that point.
Tfrmmov_manifesto_documento_fiscal::Tfrmmov_manifesto_documento_fiscal(QWidget* parent)
    : Tfrmmov_manifesto_documento_fiscal(std::make_shared<int>(0), parent)
{
}

// The base is initialised before serie_, so the declaration has copied the pointer before it is
// moved into the member. Both then point to the same integer.
Tfrmmov_manifesto_documento_fiscal::Tfrmmov_manifesto_documento_fiscal(std::shared_ptr<int> serie, QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmmov_manifesto_documento_fiscal"),
                       QStringLiteral("Emissão do Manifesto Eletrônico de Documentos Fiscais..."),
                       declaracaoManifesto(serie), parent),
      serie_(std::move(serie))
{
    AbrirParametrosEmpresa();
    *serie_ = ParsisEmpresaAtual().inteiro(parsis::Coluna::SERIE_MDFE);
    // Another name for the frame's own code field, not a second widget.
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    edtserie = MontarCampoSerie(*this, *serie_);
    // Leaving the series field hands both the typed text and the current series to
    // TrocarSerieDocumento, since the series is part of the manifest's identity.
    connect(edtserie, &QLineEdit::editingFinished, this,
            [this] { TrocarSerieDocumento(*this, *serie_, edtserie->text()); });

    // The header comes first: montarDocumentos uses the second trailer's field as the place where
    // Up leaves the grid.
    montarCabecalho();
    montarAbas();

    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this,
            [] { MensagemAtencao(QStringLiteral("Opção Desabilitada Temporariamente")); });

    montar();
    // The columns to save are taken from the table itself, minus the key and those the companion
    // writes. A column added to the table is therefore included without a change here, unless it
    // is listed in ColunasNaoGravadas.
    QStringList gravadas;
    for (const db::ColumnInfo& c : dm->Interbase.columns(TabelaManifesto)) {
        // The names are trimmed before they are compared, so padding around a column name cannot
        // let an excluded one slip through.
        const QString nome = c.name.trimmed();
        if (nome != QLatin1String("EMPRESA") && nome != QLatin1String("SERIE") && nome != QLatin1String("NUMERO")
            && !ColunasNaoGravadas.contains(nome))
            gravadas << nome;
    }
    definirColunasGravadas(gravadas);
    // The totals move with the document list while the row is open: the
    // check that the stored row is still as read leaves them out.
    QStringList comparadas;
    for (const db::ColumnInfo& c : dm->Interbase.columns(TabelaManifesto))
        if (c.name.trimmed() != QLatin1String("VALOR_TOTAL_MERCADORIA")
            && c.name.trimmed() != QLatin1String("PESO_TOTAL_MERCADORIA"))
            comparadas << c.name.trimmed();
    // The record is read back by its old key with the compared columns alone. With the totals
    // among them, adding a document would make the open header look changed by somebody else.
    query1->setRefreshSql(QStringLiteral("SELECT %1 FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :OLD_EMPRESA AND "
                                         "SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO")
                              .arg(comparadas.join(QStringLiteral(", "))));
    // Defines where Enter leaves each grid: documents to drivers, drivers to cities, cities to
    // tolls. The toll grid is handled after the loop because it leads to a memo, not to another
    // grid.
    const QList<QPair<GradeDetalhe*, QWidget*>> saidas = {
        {dbdocumentos, dbcondutor}, {dbcondutor, dbcidade}, {dbcidade, dbpedagio}};
    for (const auto& [grade, destino] : saidas) {
        grade->destinoSaida = destino;
        grade->definirTeclas(keys());
    }
    // The memo is found by its object name, which montarAbas has set by now. Renaming it there
    // would leave the toll grid without an exit.
    dbpedagio->destinoSaida = findChild<QWidget*>(QStringLiteral("meobservacao"));
    dbpedagio->definirTeclas(keys());
}

Tfrmmov_manifesto_documento_fiscal::~Tfrmmov_manifesto_documento_fiscal() = default;

// ---------------------------------------------------------------- layout

void Tfrmmov_manifesto_documento_fiscal::montarCabecalho()
{
    // Builds a list bound to a column whose stored value is the text shown. Changing the wording
    // of an item would therefore break the match with rows already saved.
    const auto combo = [this](const QString& nome, const QString& coluna, const QStringList& itens) {
        auto* c = new ui::DataComboBox(this);
        c->setObjectName(nome);
        c->setTextItems(itens);
        c->bind(dsquery, coluna);
        return c;
    };
    edtstatus = adicionarTexto(QStringLiteral("Status"), QStringLiteral("STATUS"), ui::CharCase::Normal);
    edtstatus->setObjectName(QStringLiteral("edtstatus"));
    edtstatus->setReadOnly(true);
    edtstatus->setFocusPolicy(Qt::NoFocus);
    QFont negrito = edtstatus->font();
    negrito.setBold(true);
    negrito.setItalic(true);
    negrito.setUnderline(true);
    edtstatus->setFont(negrito);
    edtstatus->setAlignment(Qt::AlignRight);
    edtstatus->setMinimumWidth(160);
    cbtransporte_proprio = new ui::DataCheckBox(QStringLiteral("Transporte Próprio"), this);
    cbtransporte_proprio->setObjectName(QStringLiteral("cbtransporte_proprio"));
    // Ticked stores "2" and unticked "1". The code that asks for own transport compares with "2".
    cbtransporte_proprio->setValues(QStringLiteral("2"), QStringLiteral("1"));
    cbtransporte_proprio->bind(dsquery, QStringLiteral("TRANSPORTE_PROPRIO"));
    cbtransporte_proprio->setToolTip(
        QStringLiteral("Marque esta opção se deseja que o município de descarregamento seja ")
        + ParsisEmpresaAtual().texto(parsis::Coluna::CIDADE));
    // Listens to the user's change alone, so loading a manifest does not run the rule that can
    // undo edits or add text to the notes.
    connect(cbtransporte_proprio, &ui::DataCheckBox::changedByUser, this, [this] { transporteProprioAlterado(); });
    adicionarCampo(QString(), cbtransporte_proprio);
    edtemissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"), ui::CharCase::Normal);
    edtemissao->setObjectName(QStringLiteral("edtemissao"));
    edtemissao->setMaximumWidth(100);
    DataDeHojeAoEntrar(*this, edtemissao, QStringLiteral("EMISSAO"));
    auto* edthora = adicionarTexto(QStringLiteral("Hora"), QStringLiteral("HORA"), ui::CharCase::Normal);
    edthora->setObjectName(QStringLiteral("edthora"));
    edthora->setEditMask(QStringLiteral("!90:00;1;_"));
    edthora->setMaximumWidth(60);
    auto* modalidade = combo(QStringLiteral("cbmodalidade_transporte"), QStringLiteral("MODALIDADE_TRANSPORTE"),
                             {QStringLiteral("Aéreo"), QStringLiteral("Aquaviário"), QStringLiteral("Ferroviário"),
                              QStringLiteral("Rodoviário")});
    adicionarCampo(QStringLiteral("Modalidade"), modalidade);
    auto* forma = combo(QStringLiteral("cbforma_emissao"), QStringLiteral("FORMA_EMISSAO"),
                        {QStringLiteral("Contingência"), QStringLiteral("Normal")});
    adicionarCampo(QStringLiteral("Forma Emissão"), forma);
    cbtipo_documento = combo(QStringLiteral("cbtipo_documento"), QStringLiteral("TIPO_DOCUMENTO"),
                             {mdfe::DocumentoCte, mdfe::DocumentoNfe});
    adicionarCampo(QStringLiteral("Doc."), cbtipo_documento);
    // activated is emitted for a choice by the user, not for one made in code. The fields are
    // stored first because mostrarColunasDocumento reads the kind from the record, not from the
    // widget.
    connect(cbtipo_documento, &QComboBox::activated, this, [this] {
        dsquery->storeAll();
        mostrarColunasDocumento();
    });
    juntarNaLinha(edtstatus, cbtransporte_proprio);
    juntarNaLinha(cbtransporte_proprio, edtemissao);
    juntarNaLinha(edtemissao, edthora);
    juntarNaLinha(edthora, modalidade);
    juntarNaLinha(modalidade, forma);
    juntarNaLinha(forma, cbtipo_documento);

    // Derives the widget's name from its column: "TRANSPORTADORA" gives edttransportadora.
    const auto referencia = [this](const CadastroCodigo& cadastro, const char* coluna, const QString& rotulo) {
        CampoReferencia r;
        r.cadastro = cadastro;
        r.coluna = QString::fromLatin1(coluna);
        r.rotulo = rotulo;
        ui::DataCodeEdit* e = adicionarReferencia(r);
        e->setObjectName(QStringLiteral("edt") + r.coluna.toLower());
        return e;
    };
    edttransportadora = referencia(cadastros::transportadora(), "TRANSPORTADORA", QStringLiteral("Transportadora"));
    edtrota = referencia(cadastros::rota(), "ROTA", QStringLiteral("Rota"));
    juntarNaLinha(edttransportadora, edtrota);

    // The vehicles of the carrier typed: a number of its own and the kind the field takes.
    const auto veiculo = [this](const char* coluna, const QString& rotulo, QLineEdit*& descricao, bool tracao) {
        // Builds a vehicle's code field with its description and F4 search. The description comes
        // back through the reference, and tracao tells a traction vehicle from a trailer in both
        // the search and the check.
        auto* e = adicionarTexto(rotulo, QString::fromLatin1(coluna), ui::CharCase::Normal);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(coluna).toLower());
        e->setMaximumWidth(70);
        descricao = descricaoVeiculo(this, QStringLiteral("edtnome_") + QString::fromLatin1(coluna).toLower());
        adicionarCampo(QString(), descricao);
        juntarNaLinha(e, descricao);
        connect(e, &ui::DataLineEdit::left, this, [this, e, tracao] { lerVeiculo(e, tracao); });
        declareAction(QStringLiteral("pesquisar_") + QString::fromLatin1(coluna).toLower(),
                      {[this, e, tracao](ui::Trigger) {
                           // The search is limited to the carrier in the header. With no carrier
                           // typed it receives 0.
                           const int transportadora = static_cast<int>(
                               query1->field(QStringLiteral("TRANSPORTADORA")).isNull()
                                   ? 0
                                   : query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
                           RespostaPesquisa r;
                           {
                               // The inner block ends the restore guard as soon as the search
                               // returns, before its answer is used on this screen.
                               RestaurarTelaAtiva restaurar{windowTitle()};
                               r = PesquisarVeiculoTransportadora(transportadora, tracao ? TipoVeiculoPesquisa::Tracao
                                                                                         : TipoVeiculoPesquisa::Reboque);
                           }
                           if (!r.escolheu())
                               return;
                           // Setting the text does not count as leaving the field, so the value is
                           // stored and lerVeiculo is called directly. A chosen vehicle thus
                           // passes the same check as a typed one.
                           e->setText(r.texto);
                           dsquery->storeAll();
                           lerVeiculo(e, tracao);
                       },
                       nullptr, Qt::Key_F4, false, false, e});
        return e;
    };
    edtveiculo_tracao = veiculo("VEICULO_TRACAO", QStringLiteral("Veículo Tração"), edtnome_veiculo_tracao, true);
    edtveiculo_reboque_01 =
        veiculo("VEICULO_REBOQUE_01", QStringLiteral("Reboque 01"), edtnome_veiculo_reboque_01, false);
    edtveiculo_reboque_02 =
        veiculo("VEICULO_REBOQUE_02", QStringLiteral("Reboque 02"), edtnome_veiculo_reboque_02, false);
    juntarNaLinha(edtnome_veiculo_tracao, edtveiculo_reboque_01);
    juntarNaLinha(edtnome_veiculo_reboque_01, edtveiculo_reboque_02);

    edttomador = referencia(cadastros::cliente(), "TOMADOR", QStringLiteral("Tomador"));
    auto* tipoTransportador = new ui::DataComboBox(this);
    tipoTransportador->setObjectName(QStringLiteral("RxDBComboBox1"));
    // The user sees the long text while the column keeps the short code; the first entry allows
    // the kind to be left blank.
    tipoTransportador->setCodeItems({{QString(), QString()},
                                     {QStringLiteral("1 - ETC (Empresa de Transporte de Cargas)"), QStringLiteral("ETC")},
                                     {QStringLiteral("2 - TAC (Transportador Autônomo de Cargas)"), QStringLiteral("TAC")},
                                     {QStringLiteral("3 - CTC (Cooperativa de Transporte de Cargas)"), QStringLiteral("CTC")}});
    tipoTransportador->bind(dsquery, QStringLiteral("TIPO_TRANSPORTADOR"));
    adicionarCampo(QStringLiteral("Tipo de Transportador"), tipoTransportador);
    juntarNaLinha(edttomador, tipoTransportador);

    cbunidade_medida_carga = combo(QStringLiteral("cbunidade_medida_carga"), QStringLiteral("UNIDADE_MEDIDA_CARGA"),
                                   {QStringLiteral("KG"), QStringLiteral("TON")});
    adicionarCampo(QStringLiteral("UN Peso Carga"), cbunidade_medida_carga);
    // Kept by the document list, and typed where the documents cannot give them.
    edtpeso_total_mercadoria =
        adicionarTexto(QStringLiteral("Peso Carga"), QStringLiteral("PESO_TOTAL_MERCADORIA"), ui::CharCase::Normal);
    edtpeso_total_mercadoria->setObjectName(QStringLiteral("edtpeso_total_mercadoria"));
    edtpeso_total_mercadoria->setDisplayFormat(QStringLiteral("0.0000"));
    edtpeso_total_mercadoria->setEditFormat(QStringLiteral("0.0000"));
    edtpeso_total_mercadoria->setMaximumWidth(130);
    edtvalor_total_mercadoria =
        adicionarTexto(QStringLiteral("Valor Carga"), QStringLiteral("VALOR_TOTAL_MERCADORIA"), ui::CharCase::Normal);
    edtvalor_total_mercadoria->setObjectName(QStringLiteral("edtvalor_total_mercadoria"));
    // Shown with thousands separators but edited without them, so the user does not have to type
    // around the separators.
    edtvalor_total_mercadoria->setDisplayFormat(QStringLiteral(",0.00"));
    edtvalor_total_mercadoria->setEditFormat(QStringLiteral("0.00"));
    edtvalor_total_mercadoria->setMaximumWidth(130);
    cbuf_final_descarregamento = combo(
        QStringLiteral("cbuf_final_descarregamento"), QStringLiteral("UF_FINAL_DESCARREGAMENTO"),
        {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "EX", "GO", "MA", "MG", "MS", "MT",
         "PA", "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"});
    adicionarCampo(QStringLiteral("UF Final Descar."), cbuf_final_descarregamento);
    juntarNaLinha(cbunidade_medida_carga, edtpeso_total_mercadoria);
    juntarNaLinha(edtpeso_total_mercadoria, edtvalor_total_mercadoria);
    juntarNaLinha(edtvalor_total_mercadoria, cbuf_final_descarregamento);
}

GradeDetalhe* Tfrmmov_manifesto_documento_fiscal::montarLista(const QString& nome, const QString& tabela,
                                                               const QStringList& gravadas, const QString& selecao,
                                                               const QList<ui::ColumnSpec>& colunas,
                                                               const QString& pergunta)
{
    // The grid works on the header's transaction, so its rows and the totals they move are
    // committed or undone together.
    auto* g = new GradeDetalhe(*trquery1, this);
    g->setObjectName(nome);
    g->perguntaExclusao = pergunta;
    // The key plus the list's own columns. Columns that the SELECT brings from joined tables, such
    // as a driver's name, are shown but must stay out of gravadas, since the list's table does not
    // have them.
    const QStringList todas = QStringList{QStringLiteral("EMPRESA"), QStringLiteral("SERIE"), QStringLiteral("NUMERO"),
                                          QStringLiteral("SEQ")}
                              + gravadas;
    // For the drivers, with CONDUTOR as the single own column, the values become ":EMPRESA,
    // :SERIE, :NUMERO, :SEQ, :CONDUTOR" and the assignment "CONDUTOR = :CONDUTOR".
    QStringList valores, atribuicoes;
    for (const QString& c : todas)
        valores << QLatin1Char(':') + c;
    // The key is not among the assignments: an UPDATE changes a row's content but cannot move it
    // to another manifest or sequence.
    for (const QString& c : gravadas)
        atribuicoes << QStringLiteral("%1 = :%1").arg(c);
    g->dados.setSelectSql(selecao);
    g->dados.setInsertSql(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(tabela, todas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    // The OLD_ parameters hold the key as the row was read, so the statement finds the stored row
    // whatever the record contains now.
    const QString chave = QStringLiteral(" WHERE EMPRESA = :OLD_EMPRESA AND SERIE = :OLD_SERIE AND NUMERO = :OLD_NUMERO "
                                         "AND SEQ = :OLD_SEQ");
    g->dados.setModifySql(QStringLiteral("UPDATE %1 SET %2").arg(tabela, atribuicoes.join(QStringLiteral(", "))) + chave);
    g->dados.setDeleteSql(QStringLiteral("DELETE FROM ") + tabela + chave);
    // Evaluated when a row is added, so it takes the series and number open at that moment and not
    // those in force when the grid was built.
    g->dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("SERIE")).setInt(*serie_);
        r.field(QStringLiteral("NUMERO")).setInt(codigoDigitado());
    };
    g->numerarAoGravar(QStringLiteral("SEQ"), [this, tabela] {
        // Numbers the row when it is saved. An empty list gives 1, and rows 1, 2 and 5 give 6:
        // gaps are not filled, but the number of a removed last row is used again.
        db::Query q(*trquery1, QStringLiteral("SELECT COALESCE(MAX(SEQ), 0) + 1 FROM %1 WHERE EMPRESA = :EMPRESA AND "
                                              "SERIE = :SERIE AND NUMERO = :NUMERO")
                                   .arg(tabela));
        vincularManifesto(q, EmpresaAtual, *serie_, codigoDigitado());
        q.open();
        return q.field(0).asInt();
    });
    // The header is saved first (its checks of a grid's entry only).
    g->aoEntrar = [this] { return GravarAntesDaGrade(*this); };
    // Each row written or removed meets the header's status as stored then.
    g->recusarPeloCabecalho({QStringLiteral("SELECT STATUS FROM MANIFESTO_DOC_ELETRONICO WHERE EMPRESA = :EMPRESA AND "
                                            "SERIE = :SERIE AND NUMERO = :NUMERO"),
                             [this](db::Query& q) { vincularManifesto(q, EmpresaAtual, *serie_, codigoDigitado()); },
                             [this] { return QStringLiteral("Manifesto %1").arg(codigoDigitado()); }},
                            [](const QString& status) { return recusaStatusGravado(status); },
                            [this] { mostrarGravado(); });
    g->definirColunas(colunas);
    // The first column is the row's own: a row without it is one nobody typed
    // into; Enter there on the empty last row and Up on the first row leave the grid.
    const QString primeira = colunas.first().field;
    // Expects at least one column in colunas. A list that fills or uses its columns differently
    // replaces this test afterwards, as montarPedagios does.
    g->linhaIntocada = [primeira](const db::RecordSet& r) {
        return r.field(primeira).isNull() || r.field(primeira).asString().trimmed().isEmpty();
    };
    g->colunaSaida = g->colunaChave = g->colunaSubida = primeira;
    return g;
}

void Tfrmmov_manifesto_documento_fiscal::montarAbas()
{
    // Each list is built in turn because the next one points back to it for the Up key: drivers to
    // documents, cities to drivers.
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    const auto pagina = [this](const QString& nome, const QString& titulo) {
        auto* aba = new QWidget;
        aba->setObjectName(nome);
        pc->addTab(aba, titulo);
        auto* v = new QVBoxLayout(aba);
        return v;
    };
    // Redirects the fields added after it into a form on the given page. It must come before those
    // fields, and it stays in force until the next call or until adicionarEm(nullptr) at the end.
    const auto formulario = [this](QVBoxLayout* v) {
        auto* f = new QFormLayout;
        v->addLayout(f);
        adicionarEm(f);
        return f;
    };

    auto* documentos = pagina(QStringLiteral("tsdocumentos"), QStringLiteral("Documento(s)"));
    montarDocumentos();
    documentos->addWidget(dbdocumentos, 1);
    formulario(documentos);
    edtnumero_ciot = adicionarTexto(QStringLiteral("Número CIOT"), QStringLiteral("NUMERO_CIOT"), ui::CharCase::Lower);
    edtnumero_ciot->setObjectName(QStringLiteral("edtnumero_ciot"));
    edtcnpj_cpf_responsavel_ciot = adicionarTexto(QStringLiteral("CNPJ/CPF Responsável CIOT"),
                                                  QStringLiteral("CNPJ_RESPONSAVEL_EMISSAO_CIOT"), ui::CharCase::Lower);
    edtcnpj_cpf_responsavel_ciot->setObjectName(QStringLiteral("edtcnpj_cpf_responsavel_ciot"));
    edtcnpj_cpf_responsavel_ciot->setMaximumWidth(160);
    // The document of the person responsible is checked when the field is left, not at each
    // keystroke.
    connect(edtcnpj_cpf_responsavel_ciot, &ui::DataLineEdit::left, this, [this] { responsavelCiotSaiu(); });
    juntarNaLinha(edtnumero_ciot, edtcnpj_cpf_responsavel_ciot);

    auto* condutores = pagina(QStringLiteral("tscondutor"), QStringLiteral("Condutor(es)"));
    montarCondutores();
    condutores->addWidget(dbcondutor);
    auto* cidades = pagina(QStringLiteral("tscidade"), QStringLiteral("Cidade(s) de Carregamento"));
    montarCidades();
    cidades->addWidget(dbcidade);
    auto* pedagios = pagina(QStringLiteral("tspedagio"), QStringLiteral(" Vale Pedágio "));
    montarPedagios();
    pedagios->addWidget(dbpedagio, 1);
    formulario(pedagios);
    auto* categoria = new ui::DataComboBox(this);
    categoria->setObjectName(QStringLiteral("edtcategoria_combinacao_veicular"));
    // The texts are stored as shown. The resulting order is blank, 10 axles, 2 to 9 axles, then
    // above 10.
    QStringList categorias{QString(), QStringLiteral("Veículo Comercial 10 eixos")};
    for (int eixos = 2; eixos <= 9; ++eixos)
        categorias << QStringLiteral("Veículo Comercial %1 eixos").arg(eixos);
    categorias << QStringLiteral("Veículo Comercial Acima de 10 eixos");
    categoria->setTextItems(categorias);
    categoria->bind(dsquery, QStringLiteral("CATEGORIA_COMBINACAO_VEICULAR"));
    adicionarCampo(QStringLiteral("Categoria da Combinação Veicular"), categoria);

    formulario(pagina(QStringLiteral("tsseguro"), QStringLiteral(" Seguro ")));
    cbtipo_responsavel_seguro = new ui::DataComboBox(this);
    cbtipo_responsavel_seguro->setObjectName(QStringLiteral("cbtipo_responsavel_seguro"));
    cbtipo_responsavel_seguro->setTextItems({QStringLiteral("Emitente do MDF-e"), QStringLiteral("Contratante")});
    cbtipo_responsavel_seguro->bind(dsquery, QStringLiteral("TIPO_RESPONSAVEL_SEGURO"));
    adicionarCampo(QStringLiteral("Responsável"), cbtipo_responsavel_seguro);
    // Set here rather than in montarPedagios because this combo did not exist when the toll grid
    // was built.
    dbpedagio->destinoSubida = cbtipo_responsavel_seguro;
    CampoReferencia seguradora;
    // The insurer is looked up among the suppliers, while the responsible party below comes from
    // the customers.
    seguradora.cadastro = cadastros::fornecedor();
    seguradora.coluna = QStringLiteral("SEGURADORA");
    seguradora.rotulo = QStringLiteral("Seguradora");
    adicionarReferencia(seguradora)->setObjectName(QStringLiteral("edtseguradora"));
    CampoReferencia responsavel;
    responsavel.cadastro = cadastros::cliente();
    responsavel.coluna = QStringLiteral("RESPONSAVEL");
    responsavel.rotulo = QStringLiteral("Responsável");
    adicionarReferencia(responsavel)->setObjectName(QStringLiteral("edtresponsavel"));
    auto* apolice = adicionarTexto(QStringLiteral("Número da Apólice"), QStringLiteral("NUMERO_APOLICE"),
                                   ui::CharCase::Lower);
    auto* averbacao = adicionarTexto(QStringLiteral("Número da Averbação"), QStringLiteral("NUMERO_AVERBACAO"),
                                     ui::CharCase::Lower);
    juntarNaLinha(apolice, averbacao);

    formulario(pagina(QStringLiteral("tsproduto_predominante"), QStringLiteral("Produto Predominante")));
    auto* tipoCarga = new ui::DataComboBox(this);
    tipoCarga->setObjectName(QStringLiteral("cbtipo_carga_produto_predominante"));
    QList<QPair<QString, QVariant>> cargas{{QString(), QString()}};
    const QStringList nomesCarga = {"Granel sólido", "Granel líquido", "Frigorificada", "Conteinerizada",
                                    "Carga Geral", "Neogranel", "Perigosa (granel sólido)", "Perigosa (granel líquido)",
                                    "Perigosa (carga frigorificada)", "Perigosa (conteinerizada)",
                                    "Perigosa (carga geral)"};
    // The code comes from the position in the list: index 0 becomes "01" and index 10 becomes
    // "11". Inserting or reordering names would change what the stored codes mean.
    for (int i = 0; i < nomesCarga.size(); ++i) {
        const QString codigo = QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The list shows code and name, but the column keeps the code alone.
        cargas.append({codigo + QStringLiteral(" - ") + nomesCarga.at(i), codigo});
    }
    tipoCarga->setCodeItems(cargas);
    tipoCarga->bind(dsquery, QStringLiteral("PROD_PRED_TIPO_CARGA"));
    adicionarCampo(QStringLiteral("Tipo de Carga"), tipoCarga);
    adicionarTexto(QStringLiteral("Descrição"), QStringLiteral("PROD_PRED_DESCRICAO"));
    auto* barra = adicionarTexto(QStringLiteral("Código de Barras (EAN)"), QStringLiteral("PROD_PRED_CODIGO_BARRA"));
    auto* ncm = adicionarTexto(QStringLiteral("NCM"), QStringLiteral("PROD_PRED_NCM"));
    juntarNaLinha(barra, ncm);

    formulario(pagina(QStringLiteral("tslotacao"), QStringLiteral("Lotação")));
    // The same three fields are built for loading and unloading; the prefix completes the column
    // name, as in LOTACAO_CARREGA_CEP.
    for (const auto& [grupo, prefixo] : QList<QPair<QString, QString>>{
             {QStringLiteral(" Carregamento "), QStringLiteral("LOTACAO_CARREGA_")},
             {QStringLiteral(" Descarregamento "), QStringLiteral("LOTACAO_DESCARREGA_")}}) {
        auto* cep = adicionarTexto(grupo.trimmed() + QStringLiteral(" - Cep"), prefixo + QStringLiteral("CEP"),
                                   ui::CharCase::Lower);
        cep->setEditMask(QStringLiteral("99.999-999;1;_"));
        cep->setMaximumWidth(100);
        auto* latitude = adicionarTexto(QStringLiteral("ou   Latitude"), prefixo + QStringLiteral("LATITUDE"),
                                        ui::CharCase::Lower);
        auto* longitude = adicionarTexto(QStringLiteral("Longitude"), prefixo + QStringLiteral("LONGITUDE"),
                                         ui::CharCase::Lower);
        juntarNaLinha(cep, latitude);
        juntarNaLinha(latitude, longitude);
    }

    formulario(pagina(QStringLiteral("tsobservacoes"), QStringLiteral("Observações")));
    auto* memo = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    memo->setObjectName(QStringLiteral("meobservacao"));
    memo->setCharCase(ui::CharCase::Upper);
    // Ends the redirection, so fields added later go back to the main form instead of the notes
    // page.
    adicionarEm(nullptr);
    pc->setMinimumHeight(260);
    adicionarAbaixoDoFormulario(pc);
}

void Tfrmmov_manifesto_documento_fiscal::montarDocumentos()
{
    // The key is the column the user types or searches. Series and number are read-only and filled
    // from it, while value and weight are saved with the row but have no column in the grid.
    dbdocumentos = montarLista(
        QStringLiteral("dbdocumentos"), QStringLiteral("IT_MANIFESTO_DOCUMENTO"),
        {QStringLiteral("IDENTIFICACAO_ARQUIVO_XML"), QStringLiteral("SERIE_NFE"), QStringLiteral("NUMERO_NFE"),
         QStringLiteral("SERIE_CTE"), QStringLiteral("NUMERO_CTE"), QStringLiteral("CIDADE_DESCARREGAMENTO"),
         QStringLiteral("NOME_CIDADE_DESCARREGAMENTO"), QStringLiteral("VALOR_DOCUMENTO"),
         QStringLiteral("PESO_DOCUMENTO")},
        QStringLiteral("SELECT EMPRESA, SERIE, NUMERO, SEQ, IDENTIFICACAO_ARQUIVO_XML, SERIE_NFE, NUMERO_NFE, SERIE_CTE, "
                       "NUMERO_CTE, CIDADE_DESCARREGAMENTO, NOME_CIDADE_DESCARREGAMENTO, VALOR_DOCUMENTO, "
                       "PESO_DOCUMENTO FROM IT_MANIFESTO_DOCUMENTO WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                       "NUMERO = :NUMERO ORDER BY SEQ"),
        {{QStringLiteral("IDENTIFICACAO_ARQUIVO_XML"), QStringLiteral("Identificação do Arquivo XML do Documento"), 400},
         {QStringLiteral("SERIE_NFE"), QStringLiteral("Série NFe"), 70, {}, {}, {}, {}, true},
         {QStringLiteral("NUMERO_NFE"), QStringLiteral("Número NFe"), 80, {}, {}, {}, {}, true},
         {QStringLiteral("SERIE_CTE"), QStringLiteral("Série CTe"), 70, {}, {}, {}, {}, true},
         {QStringLiteral("NUMERO_CTE"), QStringLiteral("Número CTe"), 80, {}, {}, {}, {}, true},
         {QStringLiteral("CIDADE_DESCARREGAMENTO"), QStringLiteral("Cód. Descarregamento"), 110},
         {QStringLiteral("NOME_CIDADE_DESCARREGAMENTO"), QStringLiteral("Nome Descarregamento"), 220, {}, {}, {}, {},
          true}},
        QStringLiteral("Confirma a exclusão permanente do Documento do Manifesto Eletrônico ?"));
    dbdocumentos->destinoSubida = edtveiculo_reboque_02;
    // A key another station listed in the manifest meanwhile is refused by
    // the key's index.
    dbdocumentos->dados.mensagemOutraChave = documentoRepetido;
    // A key typed is read at once: refused, or its document's series, number,
    // city, value and weight filled before the row is left.
    dbdocumentos->dados.setTextSetter(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML"),
                                      [this](db::Field, const QString& t) { return chaveDigitada(t); });
    // The code's name is filled in as soon as it is typed; a code not on file empties both cells.
    // This lets the user correct the city that the document proposed.
    dbdocumentos->dados.setTextSetter(QStringLiteral("CIDADE_DESCARREGAMENTO"), [this](db::Field, const QString& t) -> QVariant {
        db::Query q(*trquery1, QStringLiteral("SELECT NOME FROM CIDADE WHERE CADASTRO = :C"));
        q.setInt(QStringLiteral("C"), t.trimmed().toInt());
        return codigoDaLista(dbdocumentos, q, {QStringLiteral("NOME_CIDADE_DESCARREGAMENTO")}, t.trimmed().toInt());
    });
    // Runs after a row is posted and after one is deleted, so the stored sums already reflect the
    // change when they are compared.
    const auto recalcular = [this](db::RecordSet&) { acompanharDocumentos(); };
    dbdocumentos->aposPostar = recalcular;
    dbdocumentos->aposExcluir = recalcular;
    dbdocumentos->colunaCodigo(QStringLiteral("IDENTIFICACAO_ARQUIVO_XML"), [this]() -> QString {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("s");
        // Any kind other than NF-e, a blank one included, searches the CT-e.
        const bool cte = texto(QStringLiteral("TIPO_DOCUMENTO")) != mdfe::DocumentoNfe;
        pedido.indiceNome = cte ? QStringLiteral("IDXEMISSAO_CONHECIMENTO_TRANSP") : QStringLiteral("IDXEMISSAO_NOTA_FISCAL");
        // The consultation returns the chosen document's series through this global, while r
        // carries just the number. The old value is kept so that this screen leaves the global as
        // it found it.
        const QString serieAntes = SerieDocumento;
        RespostaPesquisa r;
        {
            RestaurarTelaAtiva restaurar{windowTitle()};
            // Only authorised CT-e are offered to a manifest.
            ConsultaConhecimentoAutorizados = cte;
            r = Pesquisar(pedido, [cte] {
                AbrirFormulario(cte ? QStringLiteral("Tfrmcons_conhecimento_transporte")
                                    : QStringLiteral("Tfrmcons_nota_fiscal_venda"),
                                nullptr, true);
            });
            // Lowered again at once, since the flag is global and would otherwise restrict a
            // consultation opened from elsewhere.
            ConsultaConhecimentoAutorizados = false;
        }
        // The leading zero makes a blank series read as 0, while "5" becomes "05" and still reads
        // as 5.
        const int serie = (QStringLiteral("0") + SerieDocumento.trimmed()).toInt();
        SerieDocumento = serieAntes;
        // Tested after the global series is restored, so giving up the search leaves nothing
        // changed.
        if (!r.escolheu())
            return {};
        // The number and series chosen are turned into the document's key, which is what the cell
        // holds. The search covers the current company.
        db::Query q(*trquery1, cte ? QStringLiteral("SELECT IDENTIFICACAO_ARQUIVO_XML_CTE FROM CONHECIMENTO_TRANSPORTE "
                                                    "WHERE EMPRESA = :E AND SERIE = :S AND NUMERO = :N")
                                   : QStringLiteral("SELECT IDENTIFICACAO_XML FROM NOTA WHERE EMPRESA = :E AND SERIE = :S "
                                                    "AND NUMERO = :N"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("S"), serie);
        q.setInt(QStringLiteral("N"), r.codigo);
        q.open();
        // The stored CT-e text carries the "-cte.xml" suffix, so it is cut to the 44 digits of the
        // key before formatting. A document not found gives an empty text.
        return q.isEmpty() ? QString() : ChaveAcessoDacte(q.field(0).asString().trimmed().left(44));
    });
    dbdocumentos->colunaCodigo(QStringLiteral("CIDADE_DESCARREGAMENTO"), [this]() -> QString {
        PedidoPesquisa pedido;
        pedido.indiceNome = QStringLiteral("IDXNOME_CIDADE");
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cidade"), nullptr, true); });
        return r.escolheu() ? QString::number(r.codigo) : QString();
    });
}

QVariant Tfrmmov_manifesto_documento_fiscal::chaveDigitada(const QString& t)
{
    // Returns the value for the key cell and, on the way, fills the rest of the row. A null result
    // empties the cell, and in those cases limpar has emptied the dependent cells too, so no data
    // of a previous document remains.
    auto& d = dbdocumentos->dados;
    // Value and weight go to zero rather than null. A row without a valid key thus adds nothing to
    // the manifest's totals.
    const auto limpar = [&d] {
        for (const char* c : {"SERIE_NFE", "NUMERO_NFE", "SERIE_CTE", "NUMERO_CTE", "CIDADE_DESCARREGAMENTO",
                              "NOME_CIDADE_DESCARREGAMENTO"})
            d.field(QString::fromLatin1(c)).setNull();
        d.field(QStringLiteral("VALOR_DOCUMENTO")).setDouble(0);
        d.field(QStringLiteral("PESO_DOCUMENTO")).setDouble(0);
    };
    if (t.trimmed().isEmpty()) {
        limpar();
        return {};
    }
    // The kind of document chosen in the header takes part in the check, so the key is judged
    // against what this manifest carries.
    const mdfe::ChaveManifesto c = mdfe::ExaminarChaveManifesto(t, texto(QStringLiteral("TIPO_DOCUMENTO")));
    if (!c.recusa.isEmpty()) {
        MensagemAtencao(c.recusa);
        limpar();
        return {};
    }
    // A key is listed once per manifest.
    db::Query repetida(*trquery1, QStringLiteral("SELECT COUNT(*) FROM IT_MANIFESTO_DOCUMENTO WHERE EMPRESA = :EMPRESA "
                                                 "AND SERIE = :SERIE AND NUMERO = :NUMERO AND "
                                                 "IDENTIFICACAO_ARQUIVO_XML = :K AND SEQ <> :Q"));
    vincularManifesto(repetida, EmpresaAtual, *serie_, codigoDigitado());
    // The comparison uses the formatted key, the same form that is returned and stored, so a key
    // typed with other punctuation is still recognised as repeated.
    repetida.setString(QStringLiteral("K"), c.formatada);
    // Leaves the row's own sequence out of the count, so typing the same key again in a saved row
    // is not taken for a duplicate.
    repetida.setInt(QStringLiteral("Q"), d.field(QStringLiteral("SEQ")).asInt());
    repetida.open();
    if (repetida.field(0).asInt() > 0) {
        MensagemAtencao(documentoRepetido());
        limpar();
        return {};
    }
    // Cleared again before filling. When a row passes from an NF-e to a CT-e, the NF-e series and
    // number would otherwise stay beside the new ones.
    limpar();
    const bool nfe = c.modelo == QLatin1String("55");
    d.field(nfe ? QStringLiteral("SERIE_NFE") : QStringLiteral("SERIE_CTE")).setInt(c.serie);
    d.field(nfe ? QStringLiteral("NUMERO_NFE") : QStringLiteral("NUMERO_CTE")).setInt(c.numero);
    const Parsis& p = ParsisEmpresaAtual();
    // Combines what the search found with the company's own city, which own transport proposes as
    // the place of unloading. The document does not have to be on file for the key to be accepted.
    const mdfe::ValoresDocumento v = mdfe::ValoresDocumentoManifesto(
        ProcurarDocumentoManifesto(*trquery1, EmpresaAtual, c),
        texto(QStringLiteral("TRANSPORTE_PROPRIO")) == QLatin1String("2"), p.inteiro(parsis::Coluna::CODIGO_CIDADE),
        p.texto(parsis::Coluna::CIDADE));
    d.field(QStringLiteral("VALOR_DOCUMENTO")).setDouble(v.valor);
    d.field(QStringLiteral("PESO_DOCUMENTO")).setDouble(v.pesoKg);
    // When no city could be determined, the cells stay empty for the user to fill.
    if (v.temCidade) {
        d.field(QStringLiteral("CIDADE_DESCARREGAMENTO")).setValue(db::codeOrNull(v.cidade));
        d.field(QStringLiteral("NOME_CIDADE_DESCARREGAMENTO")).setString(v.nomeCidade);
    }
    // A warning, not a refusal: the key is still returned and the row kept.
    if (!v.aviso.isEmpty())
        MensagemAtencao(v.aviso);
    return c.formatada;
}

void Tfrmmov_manifesto_documento_fiscal::montarCondutores()
{
    // A driver's code is the sequence within the carrier's own list, so the query goes through the
    // header to learn the carrier. Code 3 means one person under carrier 12 and another under
    // carrier 15. The LEFT JOIN keeps a row visible even when its driver is no longer on file.
    dbcondutor = montarLista(
        QStringLiteral("dbcondutor"), QStringLiteral("IT_MANIFESTO_CONDUTOR"), {QStringLiteral("CONDUTOR")},
        QStringLiteral("SELECT I.EMPRESA, I.SERIE, I.NUMERO, I.SEQ, I.CONDUTOR, T.NOME NOME_CONDUTOR, T.CNPJ_CPF "
                       "CPF_CONDUTOR FROM IT_MANIFESTO_CONDUTOR I JOIN MANIFESTO_DOC_ELETRONICO M ON M.EMPRESA = "
                       "I.EMPRESA AND M.SERIE = I.SERIE AND M.NUMERO = I.NUMERO LEFT JOIN IT_TRANSPORTADORA_MOTORISTA T "
                       "ON T.EMPRESA = I.EMPRESA AND T.CADASTRO = M.TRANSPORTADORA AND T.SEQ = I.CONDUTOR WHERE "
                       "I.EMPRESA = :EMPRESA AND I.SERIE = :SERIE AND I.NUMERO = :NUMERO ORDER BY I.SEQ"),
        {{QStringLiteral("CONDUTOR"), QStringLiteral("Condutor"), 80},
         {QStringLiteral("NOME_CONDUTOR"), QStringLiteral("Nome Condutor"), 380, {}, {}, {}, {}, true},
         {QStringLiteral("CPF_CONDUTOR"), QStringLiteral("CPF Condutor"), 150, {}, {}, {}, {}, true}},
        QStringLiteral("Confirma a exclusão permanente do Condutor do Manifesto Eletrônico ?"));
    dbcondutor->destinoSubida = dbdocumentos;
    dbcondutor->dados.setTextSetter(QStringLiteral("CONDUTOR"), [this](db::Field, const QString& t) -> QVariant {
        db::Query q(*trquery1, QStringLiteral("SELECT NOME, CNPJ_CPF FROM IT_TRANSPORTADORA_MOTORISTA WHERE "
                                              "EMPRESA = :E AND CADASTRO = :T AND SEQ = :S"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        // Taken from the open record, so a driver is accepted only if he belongs to the carrier
        // shown in the header.
        q.setInt(QStringLiteral("T"), query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
        q.setInt(QStringLiteral("S"), t.trimmed().toInt());
        return codigoDaLista(dbcondutor, q, {QStringLiteral("NOME_CONDUTOR"), QStringLiteral("CPF_CONDUTOR")},
                             t.trimmed().toInt());
    });
    dbcondutor->colunaCodigo(QStringLiteral("CONDUTOR"), [this]() -> QString {
        RestaurarTelaAtiva restaurar{windowTitle()};
        // Answers in text, unlike the city search, which answers with a numeric code.
        const RespostaPesquisa r = PesquisarCondutorTransportadora(query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
        return r.escolheu() ? r.texto : QString();
    });
}

void Tfrmmov_manifesto_documento_fiscal::montarCidades()
{
    // Just the city code is saved. Name and state come from the city register on reading, so they
    // follow later corrections there.
    dbcidade = montarLista(
        QStringLiteral("dbcidade"), QStringLiteral("IT_MANIFESTO_CID_CARREGA"), {QStringLiteral("CIDADE")},
        QStringLiteral("SELECT I.EMPRESA, I.SERIE, I.NUMERO, I.SEQ, I.CIDADE, C.NOME NOME_CIDADE, C.ESTADO FROM "
                       "IT_MANIFESTO_CID_CARREGA I LEFT JOIN CIDADE C ON C.CADASTRO = I.CIDADE WHERE I.EMPRESA = "
                       ":EMPRESA AND I.SERIE = :SERIE AND I.NUMERO = :NUMERO ORDER BY I.SEQ"),
        {{QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 90},
         {QStringLiteral("NOME_CIDADE"), QStringLiteral("Nome Cidade Carregamento"), 380, {}, {}, {}, {}, true},
         {QStringLiteral("ESTADO"), QStringLiteral("Estado"), 60, {}, {}, {}, {}, true}},
        QStringLiteral("Confirma a exclusão permanente da Cidade de Carregamento do Manifesto Eletrônico ?"));
    dbcidade->destinoSubida = dbcondutor;
    // A code that is not on file empties the name and state as well as the code itself.
    dbcidade->dados.setTextSetter(QStringLiteral("CIDADE"), [this](db::Field, const QString& t) -> QVariant {
        db::Query q(*trquery1, QStringLiteral("SELECT NOME, ESTADO FROM CIDADE WHERE CADASTRO = :C"));
        q.setInt(QStringLiteral("C"), t.trimmed().toInt());
        return codigoDaLista(dbcidade, q, {QStringLiteral("NOME_CIDADE"), QStringLiteral("ESTADO")}, t.trimmed().toInt());
    });
    dbcidade->colunaCodigo(QStringLiteral("CIDADE"), [this]() -> QString {
        PedidoPesquisa pedido;
        pedido.indiceNome = QStringLiteral("IDXNOME_CIDADE");
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cidade"), nullptr, true); });
        return r.escolheu() ? QString::number(r.codigo) : QString();
    });
}

void Tfrmmov_manifesto_documento_fiscal::montarPedagios()
{
    // A fixed choice of kinds, with a blank entry for a voucher whose kind is not given.
    ui::ColumnSpec tipo{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 90};
    tipo.pickList = {QString(), QStringLiteral("TAG"), QStringLiteral("Cupom"), QStringLiteral("Cartão")};
    dbpedagio = montarLista(
        QStringLiteral("dbpedagio"), QStringLiteral("IT_MANIFESTO_PEDAGIO"),
        {QStringLiteral("CNPJ_FORNECEDOR"), QStringLiteral("CNPJ_PAGADOR"), QStringLiteral("COMPROVANTE"),
         QStringLiteral("VALOR"), QStringLiteral("TIPO")},
        QStringLiteral("SELECT EMPRESA, SERIE, NUMERO, SEQ, CNPJ_FORNECEDOR, CNPJ_PAGADOR, COMPROVANTE, VALOR, TIPO FROM "
                       "IT_MANIFESTO_PEDAGIO WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND NUMERO = :NUMERO "
                       "ORDER BY SEQ"),
        {{QStringLiteral("CNPJ_FORNECEDOR"), QStringLiteral("CNPJ do Fornecedor"), 150},
         {QStringLiteral("CNPJ_PAGADOR"), QStringLiteral("CNPJ do Pagador"), 150},
         {QStringLiteral("COMPROVANTE"), QStringLiteral("Nº Comprovante"), 150},
         {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
         tipo},
        QStringLiteral("Confirma a exclusão permanente do Vale Pedágio do Manifesto Eletrônico ?"));
    // Replaces the test made in montarLista, which looks at the first column alone. A row with a
    // voucher number but no supplier counts as typed. The payer is left out because a new row is
    // given one without the user's help.
    dbpedagio->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("CNPJ_FORNECEDOR")).asString().trimmed().isEmpty()
               && r.field(QStringLiteral("COMPROVANTE")).asString().trimmed().isEmpty();
    };
    // Keeps the handler that montarLista installed and calls it first. Replacing it outright would
    // leave the new row without company, series and number.
    auto novaLinha = dbpedagio->dados.onNewRecord;
    dbpedagio->dados.onNewRecord = [novaLinha](db::RecordSet& r) {
        novaLinha(r);
        r.field(QStringLiteral("CNPJ_PAGADOR")).setString(ParsisEmpresaAtual().texto(parsis::Coluna::CNPJ));
    };
    dbpedagio->dados.setTextSetter(QStringLiteral("CNPJ_FORNECEDOR"), [](db::Field, const QString& t) -> QVariant {
        // The cell receives what the check returns, not the text as typed; an empty answer is
        // turned over to textOrNull.
        const QString cnpj = mdfe::ConferirCnpjPedagio(t);
        return db::textOrNull(cnpj);
    });
    dbpedagio->colunaDecimal(QStringLiteral("VALOR"));
}

// ---------------------------------------------------------------- row helpers

QString Tfrmmov_manifesto_documento_fiscal::texto(const QString& coluna) const
{
    return TextoDoRegistro(*this, coluna);
}

void Tfrmmov_manifesto_documento_fiscal::definir(const QString& coluna, const QVariant& v)
{
    DefinirNoRegistro(*this, coluna, v);
}

void Tfrmmov_manifesto_documento_fiscal::definirSerie(int serie)
{
    *serie_ = serie;
    // Changes the shared integer and the field together. The queries use the integer, so updating
    // the field alone would show one series and read another.
    edtserie->setText(QString::number(serie));
}

int Tfrmmov_manifesto_documento_fiscal::contarLinhas(const QString& tabela)
{
    // A table name cannot be a query parameter, so it is placed in the text; the callers pass
    // fixed names. Stored rows are counted, so a row still being typed does not enter.
    db::Query q(*trquery1, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                          "NUMERO = :NUMERO")
                               .arg(tabela));
    vincularManifesto(q, EmpresaAtual, *serie_, codigoDigitado());
    q.open();
    return q.field(0).asInt();
}

// Another station may have moved the manifest on (its file generated and
// sent) while its lists were being typed here.
QString Tfrmmov_manifesto_documento_fiscal::recusaStatusGravado(const QString& status)
{
    // An empty status gives no refusal. Otherwise the same permission table that verificarCampos
    // uses decides, here applied to the status stored in the database instead of the one on the
    // screen.
    if (status.isEmpty() || mdfe::PermissoesDoManifesto(status).gravar)
        return {};
    return mdfe::MensagemStatusManifesto(status, false);
}

void Tfrmmov_manifesto_documento_fiscal::mostrarGravado()
{
    // The number is taken before the edits are undone, since undoing could change the field it is
    // read from.
    const int numero = codigoDigitado();
    // The half-typed rows are dropped first, then the header's edits, and then the manifest is
    // read again. In this order nothing typed here is left to be saved over what the other station
    // stored.
    for (GradeDetalhe* g : {dbdocumentos, dbcondutor, dbcidade, dbpedagio})
        g->cancelar();
    desfazerAlteracoes();
    carregar(numero);
    focar(edtnumero);
}

void Tfrmmov_manifesto_documento_fiscal::acompanharDocumentos()
{
    // Runs after a document row is posted or removed. It compares the sums with those of the last
    // run, so a total the user typed is moved by the difference and not overwritten by the sum.
    const int numero = codigoDigitado();
    if (!query1->isActive() || numero <= 0)
        return;
    // What the stored rows add up to against what they did: a document
    // listed, replaced or taken off moves the totals by its own value.
    const QPair<double, double> soma = SomarDocumentosListados(*trquery1, EmpresaAtual, *serie_, numero);
    // With 1000.00 and 50 kg remembered, and 1250.00 and 60 kg now stored, the totals move by
    // 250.00 and 10 kg. Removing that document gives -250.00 and -10 kg.
    const double valor = soma.first - documentosListados_.first, pesoKg = soma.second - documentosListados_.second;
    // Remembered at once, so the same difference is not applied a second time at the next change.
    documentosListados_ = soma;
    if (valor == 0 && pesoKg == 0)
        return;
    // Committed with the row that moved them.
    AcrescentarTotaisManifesto(*trquery1, EmpresaAtual, *serie_, numero, valor, pesoKg);
    // What the user has typed goes into the record first; otherwise totals not yet stored would be
    // missing from the sum below.
    dsquery->storeAll();
    // The record may be open just for viewing after the header's save, and fields can be set only
    // while it is being edited.
    if (!query1->isEditing())
        query1->edit();
    // Repeats on the open record the calculation made on the stored row. The starting values can
    // differ, because the record may hold totals that were typed and not yet saved.
    const mdfe::TotaisManifesto t = mdfe::AcrescentarDocumentosManifesto(
        {query1->field(QStringLiteral("VALOR_TOTAL_MERCADORIA")).asDouble(),
         query1->field(QStringLiteral("PESO_TOTAL_MERCADORIA")).asDouble()},
        valor, pesoKg, texto(QStringLiteral("UNIDADE_MEDIDA_CARGA")));
    query1->field(QStringLiteral("VALOR_TOTAL_MERCADORIA")).setDouble(t.valor);
    query1->field(QStringLiteral("PESO_TOTAL_MERCADORIA")).setDouble(t.peso);
}

// ---------------------------------------------------------------- header rules

void Tfrmmov_manifesto_documento_fiscal::lerVeiculo(ui::DataLineEdit* campo, bool tracao)
{
    // Checks a vehicle just typed or chosen and shows its description. The column and description
    // are worked out from the field received; whatever is neither the traction field nor the first
    // trailer is taken as the second trailer.
    if (!query1->isActive())
        return;
    dsquery->storeAll();
    const QString coluna = campo == edtveiculo_tracao       ? QStringLiteral("VEICULO_TRACAO")
                           : campo == edtveiculo_reboque_01 ? QStringLiteral("VEICULO_REBOQUE_01")
                                                            : QStringLiteral("VEICULO_REBOQUE_02");
    QLineEdit* descricao = campo == edtveiculo_tracao       ? edtnome_veiculo_tracao
                           : campo == edtveiculo_reboque_01 ? edtnome_veiculo_reboque_01
                                                            : edtnome_veiculo_reboque_02;
    const db::Field codigo = query1->field(coluna);
    // Emptied before the checks, so an emptied or refused code does not keep the previous
    // vehicle's text.
    descricao->clear();
    if (codigo.isNull())
        return;
    // The code is internal to the carrier, so it is searched together with the carrier in the
    // header. COALESCE matters because joining text with NULL gives NULL: a vehicle without a
    // plate still shows its kind.
    db::Query q(*trquery1, QStringLiteral("SELECT UPPER(TIPO) || ' - ' || COALESCE(PLACA, ''), TIPO FROM "
                                          "IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :E AND CADASTRO = :T AND "
                                          "CODIGO_INTERNO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setInt(QStringLiteral("T"), query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
    q.setInt(QStringLiteral("C"), codigo.asInt());
    q.open();
    // Two cases empty the code: a vehicle the carrier does not have, without a message, and one of
    // the wrong kind for this field, with the reason.
    const QString recusa = q.isEmpty() ? QString() : mdfe::ConferirTipoVeiculo(q.field(1).asString(), tracao);
    if (q.isEmpty() || !recusa.isEmpty()) {
        if (!recusa.isEmpty())
            MensagemAtencao(recusa);
        definir(coluna, QVariant());
        return;
    }
    descricao->setText(q.field(0).asString().trimmed());
}

void Tfrmmov_manifesto_documento_fiscal::transporteProprioAlterado()
{
    // The unloading cities already proposed follow the kind chosen first.
    if (contarLinhas(QStringLiteral("IT_MANIFESTO_DOCUMENTO")) > 0) {
        MensagemAtencao(QStringLiteral("Impossível alterar o tipo do Manifesto após informar os documentos. "
                                       "Verifique..."));
        // Puts the box back as it was by dropping the header's unsaved edits, so the stored kind
        // and the documents' cities stay consistent.
        desfazerAlteracoes();
        return;
    }
    dsquery->storeAll();
    const QString observacao = texto(QStringLiteral("OBSERVACAO"));
    // Ticking puts the phrase before the existing notes, once: the search for it keeps a second
    // tick from repeating it.
    if (texto(QStringLiteral("TRANSPORTE_PROPRIO")) == QLatin1String("2")
        && !observacao.contains(QStringLiteral("TRANSPORTE PRÓPRIO")))
        definir(QStringLiteral("OBSERVACAO"), QStringLiteral("TRANSPORTE PRÓPRIO. ") + observacao);
}

void Tfrmmov_manifesto_documento_fiscal::responsavelCiotSaiu()
{
    // Checks the text on the screen when the field is left, and either completes its format or
    // refuses it.
    const mdfe::DocumentoResponsavel r = mdfe::ConferirCnpjCpfResponsavel(edtcnpj_cpf_responsavel_ciot->text());
    if (r.recusa.isEmpty()) {
        // Written back only when the format differs, so passing through the field does not mark
        // the record as changed.
        if (!r.formatado.isEmpty() && r.formatado != edtcnpj_cpf_responsavel_ciot->text())
            definir(QStringLiteral("CNPJ_RESPONSAVEL_EMISSAO_CIOT"), r.formatado);
        return;
    }
    // Someone leaving through the exit or clear button is dropping the record, so a refusal that
    // pulls the focus back would be in the way.
    if (btnSair->hasFocus() || btnlimpar->hasFocus())
        return;
    // The check decides whether the refused document is emptied or stays, formatted, for
    // correction. The column is set before the refusal is shown.
    definir(QStringLiteral("CNPJ_RESPONSAVEL_EMISSAO_CIOT"), r.esvaziar ? QVariant() : QVariant(r.formatado));
    RecusarCodigoDigitado(edtcnpj_cpf_responsavel_ciot, r.recusa);
}

void Tfrmmov_manifesto_documento_fiscal::mostrarColunasDocumento()
{
    // Picks the columns by the end of their names, so a new column ending in _NFE or _CTE is
    // handled without a change here. The others, such as key and city, stay visible for both
    // kinds.
    const bool nfe = texto(QStringLiteral("TIPO_DOCUMENTO")) == mdfe::DocumentoNfe;
    const QList<ui::ColumnSpec>& colunas = dbdocumentos->modelo->columns();
    for (int i = 0; i < colunas.size(); ++i) {
        const QString& c = colunas.at(i).field;
        if (c.endsWith(QLatin1String("_NFE")))
            dbdocumentos->setColumnHidden(i, !nfe);
        else if (c.endsWith(QLatin1String("_CTE")))
            dbdocumentos->setColumnHidden(i, nfe);
    }
}

// ---------------------------------------------------------------- numbering

void Tfrmmov_manifesto_documento_fiscal::valoresPadrao(db::RecordSet& r)
{
    // Starting values of a new manifest. They fill the record and can be changed on the screen
    // where a field allows it.
    const auto t = [&](const char* c, const QString& v) { r.field(QString::fromLatin1(c)).setString(v); };
    r.field(QStringLiteral("CODIGO_NUMERICO")).setInt(GerarNumeroAleatorio());
    t("STATUS", mdfe::Pendente);
    // Date and time come from the station's clock functions, like the other defaults of the
    // screen.
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    t("HORA", AgoraEstacao().time().toString(QStringLiteral("hh:mm")));
    t("FORMA_EMISSAO", QStringLiteral("Normal"));
    t("TIPO_DOCUMENTO", mdfe::DocumentoCte);
    t("MODALIDADE_TRANSPORTE", QStringLiteral("Rodoviário"));
    // The value of the unticked box, so a new manifest does not begin as own transport.
    t("TRANSPORTE_PROPRIO", QStringLiteral("1"));
}

void Tfrmmov_manifesto_documento_fiscal::registroCarregado()
{
    // The shared integer decides what is shown, since the record may have been opened with another
    // series than the one typed.
    edtserie->setText(QString::number(*serie_));
    if (query1->state() == db::DatasetState::Insert) {
        // A list keeping the focus while its page goes would pass it to the
        // documents' grid, whose entry saves the new row.
        if (pc->isAncestorOf(focusWidget()))
            edtnumero->setFocus();
        pc->setCurrentIndex(0);
    }
    // The lists must be read again for the record now open; reabrirListas also restarts the sums
    // against which later changes are measured.
    reabrirListas();
    mostrarColunasDocumento();
    // Shows the stored vehicles without checking them. Unlike lerVeiculo, this loop neither
    // refuses nor empties a code, so opening an old manifest does not alter it.
    for (auto [campo, tracao] : {std::pair{edtveiculo_tracao, true}, std::pair{edtveiculo_reboque_01, false},
                                 std::pair{edtveiculo_reboque_02, false}}) {
        // Held for the length of one pass, marking the source as loading while the description is
        // filled.
        ui::LoadingGuard guarda(*dsquery);
        QLineEdit* descricao = campo == edtveiculo_tracao       ? edtnome_veiculo_tracao
                               : campo == edtveiculo_reboque_01 ? edtnome_veiculo_reboque_01
                                                                : edtnome_veiculo_reboque_02;
        descricao->clear();
        const QString coluna = campo == edtveiculo_tracao       ? QStringLiteral("VEICULO_TRACAO")
                               : campo == edtveiculo_reboque_01 ? QStringLiteral("VEICULO_REBOQUE_01")
                                                                : QStringLiteral("VEICULO_REBOQUE_02");
        // Tested after the description was cleared, so a manifest without this vehicle does not
        // show the one of the record before.
        if (query1->field(coluna).isNull())
            continue;
        db::Query q(*trquery1, QStringLiteral("SELECT UPPER(TIPO) || ' - ' || COALESCE(PLACA, '') FROM "
                                              "IT_TRANSPORTADORA_VEICULO WHERE EMPRESA = :E AND CADASTRO = :T AND "
                                              "CODIGO_INTERNO = :C"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.setInt(QStringLiteral("T"), query1->field(QStringLiteral("TRANSPORTADORA")).asInt());
        q.setInt(QStringLiteral("C"), query1->field(coluna).asInt());
        q.open();
        if (!q.isEmpty())
            descricao->setText(q.field(0).asString().trimmed());
        Q_UNUSED(tracao);
    }
}

void Tfrmmov_manifesto_documento_fiscal::reabrirListas()
{
    // With no record open the number is 0, so the lists are queried for a manifest that
    // acompanharDocumentos also treats as nonexistent.
    const int numero = query1->isActive() ? codigoDigitado() : 0;
    const int serie = *serie_;
    // Number and series are captured by value: the four grids are bound to the same manifest even
    // if the fields change afterwards.
    for (GradeDetalhe* g : {dbdocumentos, dbcondutor, dbcidade, dbpedagio})
        g->reabrir([numero, serie](db::Query& q) { vincularManifesto(q, EmpresaAtual, serie, numero); });
    // The starting point for acompanharDocumentos. Left at the previous manifest's sums, the first
    // document posted would move this one's totals by the gap between the two manifests.
    documentosListados_ = numero > 0 ? SomarDocumentosListados(*trquery1, EmpresaAtual, serie, numero)
                                     : QPair<double, double>{};
}

void Tfrmmov_manifesto_documento_fiscal::iniciarRegistro()
{
    // The companion's message hands the series and number of the manifest to show.
    if (!AbrirDocumentoEntregue(*this, [this](int serie) { definirSerie(serie); }))
        limpar();
}

// ---------------------------------------------------------------- save

bool Tfrmmov_manifesto_documento_fiscal::verificarCampos()
{
    // Stores what is still in the fields, since the checks read the record. They come in two
    // levels: carrier, date and traction vehicle for any save, and the rest just when the user
    // asks for the save.
    dsquery->storeAll();
    const QString status = texto(QStringLiteral("STATUS"));
    // A manifest that has moved past the editable statuses is refused before the fields are looked
    // at, and its edits are dropped.
    if (!mdfe::PermissoesDoManifesto(status).gravar) {
        MensagemAtencao(mdfe::MensagemStatusManifesto(status, false));
        desfazerAlteracoes();
        focar(edtnumero);
        return false;
    }
    // Puts the focus on the field at fault, on whichever page it is, and returns false so that a
    // check can refuse in a single statement.
    const auto recusar = [](QWidget* campo) {
        if (qobject_cast<GradeDetalhe*>(campo))
            QTimer::singleShot(0, campo, [campo] { FocarNaPagina(campo); });
        else
            FocarNaPagina(campo);
        return false;
    };
    // The Campo...Obrigatorio functions return true when the value is missing, so a true answer
    // here means refusal.
    if (CampoTextoObrigatorio(texto(QStringLiteral("TRANSPORTADORA")), QStringLiteral("Transportadora")))
        return recusar(edttransportadora->codeEdit());
    if (!query1->field(QStringLiteral("EMISSAO")).asDate().isValid()) {
        MensagemAtencao(QStringLiteral("Data da Emissão não Informado ou Inválido. Verifique..."));
        return recusar(edtemissao);
    }
    if (CampoTextoObrigatorio(texto(QStringLiteral("VEICULO_TRACAO")), QStringLiteral("Veículo Tração")))
        return recusar(edtveiculo_tracao);
    const bool completa = origemGravacao() == ui::Trigger::Button || origemGravacao() == ui::Trigger::Key;
    // A save started by entering a list ends here. The totals, documents, drivers and cities
    // cannot be demanded yet, because the user is only now going to fill the lists.
    if (!completa)
        return true;
    if (CampoTextoObrigatorio(texto(QStringLiteral("UNIDADE_MEDIDA_CARGA")), QStringLiteral("Unidade da Carga")))
        return recusar(cbunidade_medida_carga);
    if (CampoValorObrigatorio(QStringLiteral("Peso Total das Mercadorias"),
                              query1->field(QStringLiteral("PESO_TOTAL_MERCADORIA")).asDouble()))
        return recusar(edtpeso_total_mercadoria);
    if (CampoValorObrigatorio(QStringLiteral("Valor Total das Mercadorias"),
                              query1->field(QStringLiteral("VALOR_TOTAL_MERCADORIA")).asDouble()))
        return recusar(edtvalor_total_mercadoria);
    if (CampoTextoObrigatorio(texto(QStringLiteral("UF_FINAL_DESCARREGAMENTO")),
                              QStringLiteral("Estado Final de Descarregamento")))
        return recusar(cbuf_final_descarregamento);
    // Toll vouchers are not in this table because a manifest may have none. The order is that of
    // the tabs, and the first empty list stops the save.
    const QList<std::tuple<QString, QString, GradeDetalhe*>> listas = {
        {QStringLiteral("IT_MANIFESTO_DOCUMENTO"),
         QStringLiteral("Documentos Fiscais do Manifesto não Informado ou Inválido. Verifique..."), dbdocumentos},
        {QStringLiteral("IT_MANIFESTO_CONDUTOR"),
         QStringLiteral("Condutores do Manifesto não Informado ou Inválido. Verifique..."), dbcondutor},
        {QStringLiteral("IT_MANIFESTO_CID_CARREGA"),
         QStringLiteral("Cidades de Carregamento não Informado ou Inválido. Verifique..."), dbcidade}};
    for (const auto& [tabela, mensagem, grade] : listas)
        if (contarLinhas(tabela) == 0) {
            MensagemAtencao(mensagem);
            // The page is brought forward at once and the grid receives the focus later, when it
            // is already visible.
            pc->setCurrentWidget(grade->parentWidget());
            // Entering the grid saves the header: only once this save has ended.
            QTimer::singleShot(0, grade, [grade = grade] { grade->setFocus(); });
            return false;
        }
    QList<QString> ciots;
    {
        // The LEFT JOIN keeps documents without a matching CT-e, which enter the list with an
        // empty CIOT. ManifestoSemCiot thus sees one entry per listed document.
        db::Query q(*trquery1, QStringLiteral("SELECT C.NUMERO_CIOT FROM IT_MANIFESTO_DOCUMENTO I LEFT JOIN "
                                              "CONHECIMENTO_TRANSPORTE C ON C.EMPRESA = I.EMPRESA AND C.SERIE = "
                                              "I.SERIE_CTE AND C.NUMERO = I.NUMERO_CTE WHERE I.EMPRESA = :EMPRESA AND "
                                              "I.SERIE = :SERIE AND I.NUMERO = :NUMERO"));
        vincularManifesto(q, EmpresaAtual, *serie_, codigoDigitado());
        q.open();
        for (; !q.eof(); q.next())
            ciots << q.field(0).asString();
    }
    // The question is asked only when the CIOT is found to be missing. Answering no cancels the
    // save and leads to the field; answering yes saves without it.
    if (mdfe::ManifestoSemCiot(texto(QStringLiteral("NUMERO_CIOT")), texto(QStringLiteral("TIPO_DOCUMENTO")), ciots)
        && !Confirmar(mdfe::PerguntaCiot))
        return recusar(edtnumero_ciot);
    // Reached when the checks have passed: rows still being typed are dropped, as they were not
    // part of the lists just counted. A save refused earlier leaves them alone.
    for (GradeDetalhe* g : {dbdocumentos, dbcondutor, dbcidade, dbpedagio})
        g->cancelar();
    return true;
}

QString Tfrmmov_manifesto_documento_fiscal::referenciaLog(const QVariant& codigo) const
{
    // For manifest 15 of series 1 the text begins "Numero  15  Serie  1", followed by the date as
    // shown in its field.
    return QStringLiteral("Numero  ") + codigo.toString() + QStringLiteral("  Serie  ") + QString::number(*serie_)
           + QStringLiteral("  Emissão  ") + edtemissao->text();
}

QString Tfrmmov_manifesto_documento_fiscal::observacaoLog() const
{
    // The carrier's name followed by its code, such as "NAME ( 12 )".
    return edttransportadora->descriptionText() + QStringLiteral(" ( ") + texto(QStringLiteral("TRANSPORTADORA"))
           + QStringLiteral(" )");
}

void Tfrmmov_manifesto_documento_fiscal::aposGravar(const QVariant& codigo)
{
    // A save caused by entering a list ends here; the user is still typing and should not be asked
    // to generate the file.
    if (origemGravacao() != ui::Trigger::Button && origemGravacao() != ui::Trigger::Key)
        return;
    // The status chooses the question. A status without one ends here, as does a negative answer.
    const QString pergunta = mdfe::PermissoesDoManifesto(texto(QStringLiteral("STATUS"))).pergunta;
    if (pergunta.isEmpty() || !Confirmar(pergunta))
        return;
    // The program receives company, series and number in this order and reads the manifest for
    // itself, so it is started after the save and not before.
    IniciarProgramaCompanheiro(ProgramaMDFe,
                               {QStringLiteral("Gerar_XML"), QString::number(EmpresaAtual), QString::number(*serie_),
                                codigo.toString(), QStringLiteral("0")},
                               QStringLiteral("O Sistema não Conseguiu Localizar o Aplicativo MDFe.exe"));
}

// ---------------------------------------------------------------- delete

bool Tfrmmov_manifesto_documento_fiscal::podeExcluir()
{
    // Deletion has its own permission, separate from that of saving, and the second argument
    // selects the matching message. A refusal also drops the unsaved edits.
    const QString status = texto(QStringLiteral("STATUS"));
    if (mdfe::PermissoesDoManifesto(status).excluir)
        return true;
    MensagemAtencao(mdfe::MensagemStatusManifesto(status, true));
    desfazerAlteracoes();
    return false;
}

void Tfrmmov_manifesto_documento_fiscal::excluirDetalhes(db::Transaction& tr)
{
    // The four lists go with the header, in the delete's one transaction.
    for (const QString& tabela : Listas) {
        // Uses the transaction received and not the screen's own, so that a failure in the
        // deletion brings these rows back together with the header.
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND SERIE = :SERIE AND "
                                       "NUMERO = :NUMERO")
                            .arg(tabela));
        vincularManifesto(q, EmpresaAtual, *serie_, codigoDigitado());
        q.execute();
    }
}
