/*
 * Edits a purchase quotation: a header on the shared register base, a grid of suppliers, a grid of
 * materials and read-only totals. The header is saved before either grid is entered, since the
 * rows carry its number. Supplier rows are written by the grid's own SQL, material rows by the
 * cotacao functions, and after a material row changes relerCabecalho loads the header again to
 * show its totals. relendo_ and aposLinha_ steer that reload, while the global NumeroDocumento
 * carries the number to printing.
 */
#include "purchasing/umov_cotacao.h"

#include "purchasing/coluna_material.h"
#include "purchasing/leitura_registro.h"
#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "parties/campos_parte.h"
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "platform/db/query.h"
#include "platform/os/numbers.h"
#include "platform/ui/dialogs.h"
#include "printing/ficha_cotacao.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"

#include <QApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Names the screen to the base and also gives the code that TelaAtual is set back to after another
// form has been opened from a grid.
const QString telaCotacao = QStringLiteral("frmmov_cotacao");

const QStringList colunasCabecalho{
    QStringLiteral("EMISSAO"), QStringLiteral("VALIDADE"), QStringLiteral("PRAZO_ENTREGA"), QStringLiteral("FRETE"),
    QStringLiteral("CONDICAO_PAGAMENTO"), QStringLiteral("OBSERVACAO"),
    // The single-supplier columns are written back as they were read.
    QStringLiteral("FORNECEDOR"), QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("FONE_FORNECEDOR"),
    QStringLiteral("ENDERECO_FORNECEDOR"), QStringLiteral("BAIRRO_FORNECEDOR"), QStringLiteral("CEP_FORNECEDOR"),
    QStringLiteral("CIDADE_FORNECEDOR"), QStringLiteral("ESTADO_FORNECEDOR"), QStringLiteral("CNPJ_CPF_FORNECEDOR"),
    QStringLiteral("IE_RG_FORNECEDOR"), QStringLiteral("CONTATO")};

// Runs as an argument of the base constructor, before any member of the screen exists, so it is a
// free function and opens the company parameters itself.
DeclaracaoCadastro declaracaoCotacao()
{
    AbrirParametrosEmpresa();
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("COTACAO");
    d.chave = QStringLiteral("NUMERO");
    d.descricao = QString();
    d.classeConsulta = QStringLiteral("Tfrmcons_cotacao");
    d.indiceNome = QStringLiteral("IDXEMISSAO_COTACAO");
    d.textoPesquisaDescricao = false;
    d.modoPesquisa = QStringLiteral("s");
    d.rotuloCodigoObrigatorio = QStringLiteral("Número da Cotação");
    d.commitRetaining = true;
    d.abreComConsulta = false;
    d.novoRegistroSomentePeloBotao = true;
    d.legendaLimpar = QStringLiteral("Limpar");
    d.campos = colunasCabecalho;
    // The totals are declared apart from d.campos: they are shown from the record, not typed into
    // the header, and change with the material rows.
    d.camposLeitura = {QStringLiteral("BASE_IPI"), QStringLiteral("VALOR_IPI"), QStringLiteral("TOTAL_MATERIA_PRIMA"),
                       QStringLiteral("TOTAL")};
    // %1 takes the number first wanted and %2 the one the quotation was saved under.
    d.mensagemCodigoEmUso = QStringLiteral("O número %1 já estava em uso. A cotação foi gravada com o número %2.");
    return d;
}

// A number typed in a cell ("1.234,5" or "1234.5"); ok false when it is none.

} // namespace

// The order of the steps matters. The header comes first because montarMateriais points its grid
// at edtcondicao_pagamento, and corpo_ must exist before the grids and totals are added to it.
Tfrmmov_cotacao::Tfrmmov_cotacao(QWidget* parent)
    : TfrmCadastroBase(telaCotacao, QStringLiteral("Cotação de Compras..."), declaracaoCotacao(), parent)
{
    edtnumero = edtCadastro;
    edtnumero->setObjectName(QStringLiteral("edtnumero"));
    lbCadastro->setText(QStringLiteral("Número"));
    montarCabecalho();
    auto* corpo = new QWidget(this);
    corpo_ = new QVBoxLayout(corpo);
    corpo_->setContentsMargins(0, 0, 0, 0);
    adicionarAbaixoDoFormulario(corpo);
    montarFornecedores();
    montarMateriais();
    montarTotais();
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnGravar);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger t) { imprimir(t); }, btnimprimir});
    // Runs after the header is written. An update returns at once, as the clearing below would
    // otherwise wipe the lines of a quotation being edited.
    query1->aposEscrever = [this](bool inserindo) {
        if (!inserindo)
            return;
        // A number used again starts clean: rows an older database left under it go.
        const int n = query1->field(QStringLiteral("NUMERO")).asInt();
        // Table names cannot be query parameters, so they are put into the text from this fixed
        // list; company and number go as parameters. All of it runs in trquery1, the header's
        // transaction.
        for (const char* tabela : {"IT_COTACAO_PRECO_FORNECEDOR", "IT_COTACAO", "IT_COTACAO_FORNECEDOR"}) {
            db::Query q(*trquery1, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO")
                                       .arg(QString::fromLatin1(tabela)));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), n);
            q.execute();
        }
        // With its lines gone the quotation adds up to nothing, so the stored totals start at zero
        // as well.
        db::Query q(*trquery1, QStringLiteral("UPDATE COTACAO SET BASE_IPI = 0, VALOR_IPI = 0, TOTAL_MATERIA_PRIMA = 0, "
                                              "TOTAL = 0 WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), n);
        q.execute();
    };
    resize(1340, 700);
}

// The number is global and would outlive the screen, for instance after a declined print, so it is
// cleared on closing.
Tfrmmov_cotacao::~Tfrmmov_cotacao()
{
    NumeroDocumento = 0;
}

// Grids, queries and item saves take the number from here, so they follow whatever header record
// is loaded.
int Tfrmmov_cotacao::numero() const
{
    const db::Field f = query1->field(QStringLiteral("NUMERO"));
    return f.asInt();
}

void Tfrmmov_cotacao::montarCabecalho()
{
    edtdata_emissao = adicionarTexto(QStringLiteral("Data Emissão"), QStringLiteral("EMISSAO"));
    edtdata_emissao->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    edtdata_emissao->setMaximumWidth(90);
    DataDeHojeAoEntrar(*this, edtdata_emissao, QStringLiteral("EMISSAO"));
    edtvalidade = adicionarTexto(QStringLiteral("Validade"), QStringLiteral("VALIDADE"));
    edtprazo_entrega = adicionarTexto(QStringLiteral("Prazo de Entrega"), QStringLiteral("PRAZO_ENTREGA"));
    edtfrete = adicionarTexto(QStringLiteral("Frete"), QStringLiteral("FRETE"));
    edtcondicao_pagamento =
        adicionarTexto(QStringLiteral("Condições de Pagamento"), QStringLiteral("CONDICAO_PAGAMENTO"));
    for (ui::DataLineEdit* e : {edtvalidade, edtprazo_entrega, edtfrete, edtcondicao_pagamento})
        e->setMaximumLength(50);
    juntarNaLinha(edtdata_emissao, edtvalidade);
    juntarNaLinha(edtprazo_entrega, edtfrete);
    juntarNaLinha(edtprazo_entrega, edtcondicao_pagamento);
    meobservacao = adicionarMemo(QStringLiteral("Observações"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
    meobservacao->setMaximumHeight(44);
}

// Builds the supplier grid: its SQL, the numbering and checking of rows, the setters that turn
// typed text into column values, and the lookups for supplier, postal code and city. The setters
// may fill other cells of the row besides their own.
void Tfrmmov_cotacao::montarFornecedores()
{
    dbfornecedor = new GradeDetalhe(*trquery1, this);
    dbfornecedor->setObjectName(QStringLiteral("dbfornecedor"));
    dbfornecedor->setMinimumHeight(110);
    corpo_->addWidget(dbfornecedor, 1);
    GradeDetalhe* g = dbfornecedor;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Fornecedor da Cotação ?");
    auto& d = g->dados;
    // One list feeds the select, insert and update, so a new column is added once. Keep the
    // separator exactly a comma and a space: the replace and the split below depend on it.
    const QString colunas = QStringLiteral(
        "FORNECEDOR, NOME_FORNECEDOR, FONE_FORNECEDOR, ENDERECO_FORNECEDOR, BAIRRO_FORNECEDOR, CEP_FORNECEDOR, "
        "CIDADE_FORNECEDOR, ESTADO_FORNECEDOR, CNPJ_CPF_FORNECEDOR, IE_RG_FORNECEDOR, CONTATO_FORNECEDOR");
    d.setSelectSql(QStringLiteral("SELECT EMPRESA, NUMERO, SEQ, %1 FROM IT_COTACAO_FORNECEDOR "
                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY EMPRESA, NUMERO, SEQ")
                       .arg(colunas));
    // Turns "FORNECEDOR, NOME_FORNECEDOR" into ":FORNECEDOR, :NOME_FORNECEDOR"; the leading colon
    // serves the first name, which has no separator before it.
    QString valores = QStringLiteral(":") + QString(colunas).replace(QStringLiteral(", "), QStringLiteral(", :"));
    d.setInsertSql(QStringLiteral("INSERT INTO IT_COTACAO_FORNECEDOR (EMPRESA, NUMERO, SEQ, %1) "
                                  "VALUES (:EMPRESA, :NUMERO, :SEQ, %2)")
                       .arg(colunas, valores));
    QStringList atribuicoes;
    for (const QString& c : colunas.split(QStringLiteral(", ")))
        atribuicoes << c + QStringLiteral(" = :") + c;
    // The OLD_ parameters find the row by the key it was read with.
    d.setModifySql(QStringLiteral("UPDATE IT_COTACAO_FORNECEDOR SET %1 WHERE EMPRESA = :OLD_EMPRESA AND "
                                  "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ")
                       .arg(atribuicoes.join(QStringLiteral(", "))));
    d.setDeleteSql(QStringLiteral("DELETE FROM IT_COTACAO_FORNECEDOR WHERE EMPRESA = :OLD_EMPRESA AND "
                                  "NUMERO = :OLD_NUMERO AND SEQ = :OLD_SEQ"));
    // The key parts come from the header, which is already saved by the time a row can be added.
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(numero());
    };
    // The next SEQ is the highest one plus one, taken when the row is saved: after 1, 2 and 5
    // comes 6, so gaps left by deleted rows are not filled.
    g->numerarAoGravar(QStringLiteral("SEQ"), [this] {
        db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_COTACAO_FORNECEDOR "
                                              "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), numero());
        q.open();
        return q.field(0).asInt() + 1;
    });
    // RecusaFornecedor answers a message when the supplier cannot be accepted. The message is
    // shown here, and SilentAbort then stops the post without a second one.
    d.beforePost = [this](db::RecordSet& r) {
        trquery1->ensureActive();
        const db::Field f = r.field(QStringLiteral("FORNECEDOR"));
        if (const auto recusa = cotacao::RecusaFornecedor(*trquery1, EmpresaAtual, f.asInt(),
                                                 r.field("NOME_FORNECEDOR").asString().trimmed())) {
            MensagemAtencao(*recusa);
            throw ui::SilentAbort();
        }
    };
    // A row counts as untouched while it has neither a code nor a name. A supplier outside the
    // register has only a name, so testing the code alone would miss it.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("FORNECEDOR")).isNull() && r.field(QStringLiteral("NOME_FORNECEDOR")).isNull();
    };
    g->aoEntrar = [this] { return gravarAntesDasGrades(); };
    // Makes a setter for one column length. The text is trimmed before it is cut, so spaces do not
    // use up the length: " sp " with 2 gives "SP", and blank text becomes null.
    const auto maiusculas = [](int tamanho) {
        return [tamanho](db::Field, const QString& t) -> QVariant {
            return db::textOrNull(MaiusculasComAcentos(t.trimmed()).left(tamanho));
        };
    };
    d.setTextSetter(QStringLiteral("NOME_FORNECEDOR"), maiusculas(70));
    d.setTextSetter(QStringLiteral("ENDERECO_FORNECEDOR"), maiusculas(60));
    d.setTextSetter(QStringLiteral("BAIRRO_FORNECEDOR"), maiusculas(40));
    d.setTextSetter(QStringLiteral("CIDADE_FORNECEDOR"), maiusculas(50));
    d.setTextSetter(QStringLiteral("CONTATO_FORNECEDOR"), maiusculas(30));
    d.setTextSetter(QStringLiteral("ESTADO_FORNECEDOR"), maiusculas(2));
    d.setTextSetter(QStringLiteral("IE_RG_FORNECEDOR"), maiusculas(18));
    d.setTextSetter(QStringLiteral("FORNECEDOR"), [this](db::Field, const QString& t) -> QVariant {
        // The leading "0" makes blank text read as 0, while "12" still reads as 12. Text such as
        // "abc" or "-5" does not parse and also gives 0, which is no supplier.
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt();
        trquery1->ensureActive();
        const std::optional<cotacao::FornecedorCotacao> f = codigo > 0 ? cotacao::LerFornecedor(*trquery1, EmpresaAtual, codigo)
                                                              : std::nullopt;
        // Called even when nothing was found, so that the former supplier's details do not stay
        // beside an emptied code.
        aplicarFornecedor(f);
        return f ? QVariant(f->fornecedor) : QVariant();
    });
    // A typed postal code ends in one of three ways: a city is found and fills the row, the row
    // has no city and the code is refused, or the row keeps the city it had and the code is taken
    // as typed.
    d.setTextSetter(QStringLiteral("CEP_FORNECEDOR"), [this](db::Field f, const QString& t) -> QVariant {
        trquery1->ensureActive();
        auto& d = dbfornecedor->dados;
        // Without a city on the row, a postal code that brings none (not on
        // file, or on file without one, after the questions) is refused in
        // its cell, the typing kept.
        const Endereco e = CepDigitadoNaTela(*trquery1, windowTitle(), t.trimmed(),
                                             d.field("CIDADE_FORNECEDOR").asString().trimmed().isEmpty());
        if (e.cidade) {
            // City and state are written together, cut to the same 50 and 2 characters as when
            // they are typed.
            d.field(QStringLiteral("CIDADE_FORNECEDOR")).setValue(e.cidade->nome.left(50));
            d.field(QStringLiteral("ESTADO_FORNECEDOR")).setValue(e.cidade->estado.left(2));
            return db::textOrNull(e.cep.left(10));
        }
        // Still no city after the questions, so the state goes too, lest it stand alone, and the
        // null answer refuses the code.
        if (d.field("CIDADE_FORNECEDOR").asString().trimmed().isEmpty()) {
            d.field(QStringLiteral("ESTADO_FORNECEDOR")).setNull();
            return QVariant();
        }
        // The row has its own city, so an unknown code is kept, cut to 10 characters. Text without
        // digits, such as an empty mask, leaves the former code.
        return TemDigitos(t) ? QVariant(t.trimmed().left(10)) : f.value();
    });
    d.setTextSetter(QStringLiteral("CNPJ_CPF_FORNECEDOR"), [this](db::Field f, const QString& t) -> QVariant {
        const VerificacaoCnpjCpf v = VerificarCnpjCpf(t);
        const QWidget* foco = QApplication::focusWidget();
        // When focus has gone to the exit or clear button the user is abandoning the row, so the
        // messages below are held back.
        const bool saindo = foco && (foco == btnSair || foco == btnlimpar);
        switch (v.tipo) {
        // Nothing usable was typed, so the former number stays, without a message.
        case TipoCnpjCpf::Vazio:
        case TipoCnpjCpf::SemDigitos:
            return f.value();
        // With the wrong count of digits there is nothing to format, so the former number stays
        // here too.
        case TipoCnpjCpf::QuantidadeInvalida:
            if (!saindo)
                MensagemAtencao(v.mensagem);
            return f.value();
        // The count of digits is right. A number that fails its check is warned about but still
        // stored; 18 characters hold a formatted CNPJ, 14 digits and 4 signs.
        default:
            if (!v.valido && !saindo)
                MensagemAtencao(v.mensagem);
            return v.formatado.left(18);
        }
    });
    ui::ColumnSpec fone{QStringLiteral("FONE_FORNECEDOR"), QStringLiteral("Fone"), 85};
    fone.mask = QStringLiteral("(###)####-####;1;_");
    ui::ColumnSpec cep{QStringLiteral("CEP_FORNECEDOR"), QStringLiteral("C.E.P."), 70};
    cep.mask = MascaraCep;
    g->definirColunas({
        {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornec."), 50},
        {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Nome do Fornecedor"), 210},
        {QStringLiteral("CONTATO_FORNECEDOR"), QStringLiteral("Contato"), 100},
        fone,
        {QStringLiteral("ENDERECO_FORNECEDOR"), QStringLiteral("Endereço"), 200},
        {QStringLiteral("BAIRRO_FORNECEDOR"), QStringLiteral("Bairro"), 120},
        cep,
        {QStringLiteral("CIDADE_FORNECEDOR"), QStringLiteral("Cidade"), 130},
        {QStringLiteral("ESTADO_FORNECEDOR"), QStringLiteral("U.F."), 30},
        {QStringLiteral("CNPJ_CPF_FORNECEDOR"), QStringLiteral("C.N.P.J. / C.P.F."), 125},
        {QStringLiteral("IE_RG_FORNECEDOR"), QStringLiteral("I.E. / R.G."), 115},
    });
    // The first function opens the supplier lookup and answers the chosen code as text, or empty
    // text when none was chosen; the second opens the supplier register and answers nothing for
    // the cell.
    g->colunaCodigo(
        QStringLiteral("FORNECEDOR"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
            p.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_fornecedor"));
            // This index name is global, so it is cleared once the search ends and does not carry
            // over to the next one.
            IndicePesquisaNome.clear();
            return r.escolheu() ? QString::number(r.codigo) : QString();
        },
        [this] {
            {
                // The inner braces matter: the guard is destroyed at their end, before TelaAtual
                // is set back below. The postal code and city columns do the same.
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(telaCotacao);
            return QString();
        });
    g->colunaCodigo(
        QStringLiteral("CEP_FORNECEDOR"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXCIDADE_CEP");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_cep"));
            // The postal code comes back as text, not as a numeric code, so its length is tested
            // instead of escolheu(): 1 to 10 characters are accepted, anything else counts as no
            // choice.
            const QString cep = r.texto.trimmed();
            return cep.size() >= 1 && cep.size() <= 10 ? cep : QString();
        },
        [this] {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_cep"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(telaCotacao);
            return QString();
        });
    // Unlike the other two lookups, this one writes the cells itself, because a chosen city also
    // decides the state. It therefore answers empty text even after a choice.
    g->colunaCodigo(
        QStringLiteral("CIDADE_FORNECEDOR"),
        [this] {
            PedidoPesquisa p;
            p.modo = QStringLiteral("n");
            p.indiceNome = QStringLiteral("IDXNOME_CIDADE");
            RespostaPesquisa r = PesquisarDaTela(windowTitle(), p, QStringLiteral("Tfrmcons_cidade"));
            if (!r.escolheu())
                return QString();
            auto& d = dbfornecedor->dados;
            trquery1->ensureActive();
            // The row's postal code goes along with the chosen city's code. When no city comes
            // back, city and state are both emptied.
            const std::optional<CidadeEndereco> c =
                CidadeDigitadaNaTela(*trquery1, d.field("CEP_FORNECEDOR").asString().trimmed(), QString::number(r.codigo));
            d.field(QStringLiteral("CIDADE_FORNECEDOR")).setValue(c ? QVariant(c->nome.left(50)) : QVariant());
            d.field(QStringLiteral("ESTADO_FORNECEDOR")).setValue(c ? QVariant(c->estado.left(2)) : QVariant());
            return QString();
        },
        [this] {
            {
                RestaurarTelaAtiva restaurar{windowTitle()};
                AbrirFormulario(QStringLiteral("Tfrmcad_cidade"), nullptr, true);
            }
            TelaAtual = CodigoTelaSistema(telaCotacao);
            return QString();
        });
    g->colunaSubida = QStringLiteral("FORNECEDOR");
    g->destinoSubida = edtnumero;
    g->colunaSaida = QStringLiteral("CONTATO_FORNECEDOR");
    // The supplier's name decides, not the code, as a supplier may be typed without one.
    g->saiNoEnter = [this] { return dbfornecedor->dados.field("NOME_FORNECEDOR").asString().trimmed().isEmpty(); };
    g->definirTeclas(keys());
}

// Copies the register's details onto the current supplier row. Without a supplier it copies a
// default-made one, whose empty texts textOrNull turns to null, clearing the cells. The FORNECEDOR
// column is left to the setter that calls this.
void Tfrmmov_cotacao::aplicarFornecedor(const std::optional<cotacao::FornecedorCotacao>& f)
{
    auto& d = dbfornecedor->dados;
    const auto definir = [&d](const char* coluna, const QString& v) {
        d.field(QString::fromLatin1(coluna)).setValue(db::textOrNull(v));
    };
    const cotacao::FornecedorCotacao v = f.value_or(cotacao::FornecedorCotacao{});
    definir("NOME_FORNECEDOR", v.nome);
    definir("FONE_FORNECEDOR", v.fone);
    definir("ENDERECO_FORNECEDOR", v.endereco);
    definir("BAIRRO_FORNECEDOR", v.bairro);
    definir("CEP_FORNECEDOR", v.cep);
    definir("CIDADE_FORNECEDOR", v.cidade);
    definir("ESTADO_FORNECEDOR", v.estado);
    definir("CNPJ_CPF_FORNECEDOR", v.cnpjCpf);
    definir("IE_RG_FORNECEDOR", v.ieRg);
    definir("CONTATO_FORNECEDOR", v.contato);
}

// Puts a material on the current row and tells whether it was accepted. The MATERIA_PRIMA setter
// passes somenteAtivo false and so takes inactive items as well; the lookup passes true, and an
// inactive item is then refused with a message. A refusal empties the code, description, reference
// and units.
bool Tfrmmov_cotacao::aplicarMaterial(int codigo, bool somenteAtivo)
{
    auto& d = dbmaterial->dados;
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, DESCRICAO, REFERENCIA, UNIDADE_COMPRA, UNIDADE, IPI, "
                                          "PRECO_CUSTO, INATIVO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), codigo);
    q.open();
    // A code of 0, which is what blank text gives, is refused whatever the query finds.
    const bool existe = codigo > 0 && !q.isEmpty();
    // Read the test, not the column's name: a product is active here when INATIVO holds 1, and
    // inactive with anything else.
    const bool inativo = existe && q.field("INATIVO").asString().trimmed() != QLatin1String("1");
    if (somenteAtivo && inativo)
        MensagemAtencao(QStringLiteral("O Item  ") + q.field("DESCRICAO").asString().trimmed() + QStringLiteral("  está inativo."));
    const bool aceito = existe && !(somenteAtivo && inativo);
    // Written to the row now, not left to the setter's answer, because recalcularItem reads the
    // code from the row and does nothing while it is null.
    d.field(QStringLiteral("MATERIA_PRIMA")).setValue(aceito ? QVariant(codigo) : QVariant());
    d.field(QStringLiteral("DESCRICAO")).setValue(aceito ? db::textOrNull(q.field("DESCRICAO").asString().trimmed()) : QVariant());
    d.field(QStringLiteral("REFERENCIA")).setValue(aceito ? db::textOrNull(q.field("REFERENCIA").asString().trimmed().left(20)) : QVariant());
    d.field(QStringLiteral("UNIDADE_COMPRA"))
        .setValue(aceito ? db::textOrNull(q.field("UNIDADE_COMPRA").asString().trimmed().left(3)) : QVariant());
    d.field(QStringLiteral("UNIDADE_CONSUMO")).setValue(aceito ? db::textOrNull(q.field("UNIDADE").asString().trimmed().left(3)) : QVariant());
    // The rate is cleared only when the code was typed; a refused choice from the lookup leaves it
    // alone.
    if (!aceito) {
        if (!somenteAtivo)
            d.field(QStringLiteral("IPI")).setNull();
        return false;
    }
    // A price already on the row is kept; the cost only fills one that is not above zero. It is
    // rounded to the column's 4 places, so 12.34567 becomes 12.3457.
    if (!(d.field("VALOR").asDouble() > 0))
        d.field(QStringLiteral("VALOR")).setValue(os::roundHalfAway(q.field("PRECO_CUSTO").asDouble(), 4));
    d.field(QStringLiteral("IPI")).setValue(q.field("IPI").asDouble());
    // The free material (code 1) has its description and units typed.
    dbmaterial->colunaLiberada = [codigo](const QString& campo) {
        // Total and consumption quantity stay closed even here, because recalcularItem computes
        // them.
        return codigo == 1 && campo != QLatin1String("TOTAL") && campo != QLatin1String("QUANTIDADE_CONSUMO");
    };
    // Comes last, as it works from the price and rate just set.
    recalcularItem();
    return true;
}

// Refreshes the computed cells of the current row while it is being typed. It reads the inputs
// from the row, so callers must write theirs there first. Without a material, or when the product
// is not found, the row is left as it is.
void Tfrmmov_cotacao::recalcularItem()
{
    auto& d = dbmaterial->dados;
    const db::Field m = d.field(QStringLiteral("MATERIA_PRIMA"));
    if (m.isNull())
        return;
    trquery1->ensureActive();
    // The conversion factor is read from the product each time, as the row does not hold it.
    db::Query q(*trquery1, QStringLiteral("SELECT UNIDADE_CONVERSAO FROM PRODUTO WHERE EMPRESA = :EMPRESA AND CADASTRO = :C"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("C"), m.asInt());
    q.open();
    if (q.isEmpty())
        return;
    cotacao::FigurasItem f;
    f.quantidadeCompra = d.field("QUANTIDADE_COMPRA").asDouble();
    f.valor = d.field("VALOR").asDouble();
    f.ipi = d.field("IPI").asDouble();
    // CalcularItem fills in the other figures of f. Only the two shown in the grid are written
    // here; the IPI base and value reach the row when it is saved.
    cotacao::CalcularItem(f, q.field("UNIDADE_CONVERSAO").asDouble());
    d.field(QStringLiteral("QUANTIDADE_CONSUMO")).setValue(f.quantidadeConsumo);
    d.field(QStringLiteral("TOTAL")).setValue(f.total);
}

// Builds the material grid. Unlike the suppliers, its rows are not saved by SQL set here:
// gravarLinha and removerLinha hand them to the cotacao functions, and the header is read again
// afterwards.
void Tfrmmov_cotacao::montarMateriais()
{
    dbmaterial = new GradeDetalhe(*trquery1, this);
    dbmaterial->setObjectName(QStringLiteral("dbmaterial"));
    dbmaterial->setMinimumHeight(150);
    corpo_->addWidget(dbmaterial, 2);
    GradeDetalhe* g = dbmaterial;
    g->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente do Item da Cotação ?");
    auto& d = g->dados;
    d.setSelectSql(QStringLiteral(
        "SELECT EMPRESA, NUMERO, SEQ, MATERIA_PRIMA, DESCRICAO, REFERENCIA, UNIDADE_COMPRA, UNIDADE_CONSUMO, "
        "QUANTIDADE_COMPRA, QUANTIDADE_CONSUMO, VALOR, TOTAL, IPI, BASE_IPI, VALOR_IPI FROM IT_COTACAO "
        "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO ORDER BY EMPRESA, NUMERO, SEQ"));
    // Reads one row back by its key, the company, number and SEQ it was read with.
    d.setRefreshSql(QStringLiteral("SELECT * FROM IT_COTACAO WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO "
                                   "AND SEQ = :OLD_SEQ"));
    d.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("NUMERO")).setInt(numero());
        // 0 stands for a row not yet numbered; gravarLinha puts the final SEQ on the row after the
        // save.
        r.field(QStringLiteral("SEQ")).setInt(0);
        r.field(QStringLiteral("VALOR")).setValue(0.0);
    };
    // Saves a row in three steps: gather the cells into an Item, let GravarItem store it, then
    // copy the resulting figures back. The unnamed flag is not used, so new and changed rows take
    // the same path.
    d.gravarLinha = [this](bool, const DadosGradeDetalhe::ValorLinha& valor,
                           const DadosGradeDetalhe::DefinirValorLinha& definir) {
        cotacao::Item item;
        item.empresa = EmpresaAtual;
        item.numero = numero();
        item.seq = valor(QStringLiteral("SEQ")).toInt();
        item.materiaPrima = valor(QStringLiteral("MATERIA_PRIMA")).toInt();
        item.descricao = valor(QStringLiteral("DESCRICAO")).toString();
        item.referencia = valor(QStringLiteral("REFERENCIA")).toString();
        item.unidadeCompra = valor(QStringLiteral("UNIDADE_COMPRA")).toString();
        item.unidadeConsumo = valor(QStringLiteral("UNIDADE_CONSUMO")).toString();
        item.figuras.quantidadeCompra = valor(QStringLiteral("QUANTIDADE_COMPRA")).toDouble();
        item.figuras.valor = valor(QStringLiteral("VALOR")).toDouble();
        item.figuras.ipi = valor(QStringLiteral("IPI")).toDouble();
        // GravarItem is given the connection, not trquery1, and calls back with the transaction it
        // works in, so that the grid checks the row it had read inside that same transaction.
        const cotacao::ResultadoItem r = cotacao::GravarItem(
            dm->Interbase, item, [this](db::Transaction& tr) { dbmaterial->dados.conferirLinhaLida(tr); });
        // The message may be empty, in which case nothing is shown; the abort happens either way,
        // so a row that was not stored is never taken as posted.
        if (!r.gravado) {
            if (!r.mensagem.isEmpty())
                MensagemAtencao(r.mensagem);
            throw ui::SilentAbort();
        }
        // The figures come from the saved item rather than from the cells, so the row shows what
        // was stored, its number included.
        definir(QStringLiteral("SEQ"), item.seq);
        definir(QStringLiteral("QUANTIDADE_CONSUMO"), item.figuras.quantidadeConsumo);
        definir(QStringLiteral("TOTAL"), item.figuras.total);
        definir(QStringLiteral("BASE_IPI"), item.figuras.baseIpi);
        definir(QStringLiteral("VALOR_IPI"), item.figuras.valorIpi);
    };
    // Deleting needs only the key, and makes the same check of the row read as saving does.
    d.removerLinha = [this](const DadosGradeDetalhe::ValorLinha& valor) {
        cotacao::ExcluirItem(dm->Interbase, EmpresaAtual, numero(), valor(QStringLiteral("SEQ")).toInt(),
                             [this](db::Transaction& tr) { dbmaterial->dados.conferirLinhaLida(tr); });
    };
    // Posting or deleting a row changes what the quotation adds up to, so the header is loaded
    // again for the totals panel.
    g->aposPostar = [this](db::RecordSet&) { relerCabecalho(); };
    g->aposExcluir = [this](db::RecordSet&) { relerCabecalho(); };
    // VALOR is not tested, because a new row already starts with 0 in it.
    g->linhaIntocada = [](const db::RecordSet& r) {
        return r.field(QStringLiteral("MATERIA_PRIMA")).isNull() && r.field(QStringLiteral("QUANTIDADE_COMPRA")).isNull();
    };
    g->aoEntrar = [this] { return gravarAntesDasGrades(); };
    d.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [this](db::Field, const QString& t) -> QVariant {
        // As with the supplier code, blank or unreadable text becomes 0 and is refused by
        // aplicarMaterial.
        const int codigo = (QStringLiteral("0") + t.trimmed()).toInt();
        return aplicarMaterial(codigo, false) ? QVariant(codigo) : QVariant();
    });
    for (const char* campo : {"QUANTIDADE_COMPRA", "VALOR", "IPI", "QUANTIDADE_CONSUMO"}) {
        const QString nome = QString::fromLatin1(campo);
        // Prices keep 4 places, the IPI rate 2 and both quantities 3, matching the display formats
        // of the columns below.
        const int casas = nome == QLatin1String("VALOR") ? 4 : nome == QLatin1String("IPI") ? 2 : 3;
        d.setValueSetter(nome, [this, nome, casas](db::Field, const db::Typed& t) -> QVariant {
            // The rate takes the number as typed; quantities and price go through
            // NumeroNaoNegativo first.
            const double arredondado = os::roundHalfAway(nome == QLatin1String("IPI") ? t.number() : NumeroNaoNegativo(t), casas);
            // The value goes into the row before the setter answers, since recalcularItem reads it
            // from there and would otherwise use the old one.
            dbmaterial->dados.field(nome).setValue(arredondado);
            recalcularItem();
            // The recalculation may have just replaced the typed consumption quantity, so the
            // cell's present value is answered; answering the typed one would undo it. Without a
            // material nothing is recalculated and the typed value stands.
            return nome == QLatin1String("QUANTIDADE_CONSUMO")
                       ? dbmaterial->dados.field(QStringLiteral("QUANTIDADE_CONSUMO")).value()
                       : QVariant(arredondado);
        });
    }
    // The cell's editor takes no more than the column holds.
    for (const char* campo : {"DESCRICAO", "REFERENCIA", "UNIDADE_COMPRA", "UNIDADE_CONSUMO"})
        d.setTextSetter(QString::fromLatin1(campo), [](db::Field, const QString& t) -> QVariant {
            return db::textOrNull(MaiusculasComAcentos(t.trimmed()));
        });
    g->definirColunas({
        {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Código"), 60},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Material"), 246},
        {QStringLiteral("REFERENCIA"), QStringLiteral("Referência"), 125},
        {QStringLiteral("UNIDADE_COMPRA"), QStringLiteral("URC"), 35},
        {QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("UC"), 35},
        {QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral("Qtd. Compra"), 80, {}, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
        {QStringLiteral("QUANTIDADE_CONSUMO"), QStringLiteral("Qtd. Consumo"), 80, {}, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 75, {}, QStringLiteral(",0.0000"), QStringLiteral("0.0000")},
        {QStringLiteral("TOTAL"), QStringLiteral("Total"), 80, {}, QStringLiteral(",0.00"), QStringLiteral("0.00"), {},
         true},
        {QStringLiteral("IPI"), QStringLiteral("% IPI"), 45, {}, QStringLiteral(",0.00"), QStringLiteral("0.00")},
    });
    // The result is not needed here, as aplicarMaterial has already filled or emptied the row's
    // cells, the code included.
    ColunaMaterialCompra(*g, *this, telaCotacao, PedidoPesquisaMaterialCompra(),
                         [this](int codigo) { aplicarMaterial(codigo, true); });
    for (const char* campo : {"QUANTIDADE_COMPRA", "QUANTIDADE_CONSUMO", "VALOR", "IPI"})
        g->colunaDecimal(QString::fromLatin1(campo));
    g->colunasPuladas = {QStringLiteral("DESCRICAO"),          QStringLiteral("REFERENCIA"),
                         QStringLiteral("UNIDADE_COMPRA"),     QStringLiteral("UNIDADE_CONSUMO"),
                         QStringLiteral("QUANTIDADE_CONSUMO"), QStringLiteral("TOTAL"),
                         QStringLiteral("IPI")};
    // Lets the cursor into the skipped columns for material 1 only, except the computed ones. A
    // row still without a material opens none.
    g->colunaLiberada = [this](const QString& campo) {
        const db::Field m = dbmaterial->dados.field(QStringLiteral("MATERIA_PRIMA"));
        return !m.isNull() && m.asInt() == 1 && campo != QLatin1String("TOTAL") &&
               campo != QLatin1String("QUANTIDADE_CONSUMO");
    };
    g->pularAoEntrar = true;
    g->colunaRetorno(QStringLiteral("QUANTIDADE_COMPRA"), QStringLiteral("MATERIA_PRIMA"));
    g->colunaRetorno(QStringLiteral("VALOR"), QStringLiteral("QUANTIDADE_COMPRA"));
    g->colunaSubida = QStringLiteral("MATERIA_PRIMA");
    g->destinoSubida = edtcondicao_pagamento;
    g->colunaSaida = QStringLiteral("QUANTIDADE_COMPRA");
    // A row without a material is where typing ends, so Enter may leave the grid from there
    // towards the save button.
    g->saiNoEnter = [this] { return dbmaterial->dados.field(QStringLiteral("MATERIA_PRIMA")).isNull(); };
    g->destinoSaida = btnGravar;
    g->definirTeclas(keys());
}

// Lays the totals out in one row. The fields are bound to the header record, so loading it again
// is enough to refresh them.
void Tfrmmov_cotacao::montarTotais()
{
    auto* painel = new QWidget(this);
    auto* totais = new QGridLayout(painel);
    totais->setContentsMargins(0, 0, 0, 0);
    int coluna = 0;
    // Each call takes two grid columns, label then field, and moves the shared counter on: the IPI
    // base gets 0 and 1, the grand total 6 and 7. The object name comes from the column, so
    // BASE_IPI gives "edtbase_ipi".
    const auto figura = [this, painel, totais, &coluna](const QString& rotulo, const QString& campo) {
        auto* e = new ui::DataLineEdit(painel);
        e->setObjectName(QStringLiteral("edt") + campo.toLower());
        e->bind(dsquery, campo);
        e->setAlignment(Qt::AlignRight);
        e->setDisplayFormat(QStringLiteral(",0.00"));
        // Read-only and out of the focus order, as these figures come only from the record.
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        totais->addWidget(new QLabel(rotulo, painel), 0, coluna++);
        totais->addWidget(e, 0, coluna++);
        return e;
    };
    edtbase_ipi = figura(QStringLiteral("Base IPI"), QStringLiteral("BASE_IPI"));
    edtvalor_ipi = figura(QStringLiteral("Valor IPI"), QStringLiteral("VALOR_IPI"));
    edttotal_materia_prima = figura(QStringLiteral("R$ Produtos"), QStringLiteral("TOTAL_MATERIA_PRIMA"));
    edttotal = figura(QStringLiteral("R$ Total"), QStringLiteral("TOTAL"));
    QFont negrito = edttotal->font();
    negrito.setBold(true);
    edttotal->setFont(negrito);
    corpo_->addWidget(painel);
}

// Checks the header before it is saved. A quotation needs a supplier, but only when the user asks
// for the save; a missing issue date is filled in instead of refused.
bool Tfrmmov_cotacao::verificarCampos()
{
    // Brings the text still in the editors into the record first, or the tests below would judge
    // old values.
    dsquery->storeAll();
    const ui::Trigger origem = origemGravacao();
    // The save made on entering a grid has to pass without a supplier, or the first one could
    // never be typed.
    if (origem == ui::Trigger::Button || origem == ui::Trigger::Key) {
        bool temFornecedor = false;
        // An unsaved quotation cannot have supplier rows, so the query is skipped and the answer
        // stays false.
        if (cotacaoGravada()) {
            db::Query q(*trquery1, QStringLiteral("SELECT FIRST 1 1 FROM IT_COTACAO_FORNECEDOR "
                                                  "WHERE EMPRESA = :EMPRESA AND NUMERO = :NUMERO"));
            q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
            q.setInt(QStringLiteral("NUMERO"), numero());
            q.open();
            temFornecedor = !q.isEmpty();
        }
        if (!temFornecedor) {
            MensagemAtencao(QStringLiteral("Fornecedor da Cotação não Informado ou Inválido. Verifique..."));
            // Takes the user to the name column, where a supplier can be given with or without a
            // code.
            FocarNaPagina(dbfornecedor);
            dbfornecedor->irParaColuna(QStringLiteral("NOME_FORNECEDOR"));
            return false;
        }
    }
    if (query1->field(QStringLiteral("EMISSAO")).isNull()) {
        if (!query1->isEditing())
            query1->edit();
        // An invalid QTime beside a valid date makes Qt use midnight, so only the day counts.
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
    }
    return true;
}

// Both grids call this on entry. False means there is no open record, or that the header could not
// be saved, and so no number for the rows to hang on.
bool Tfrmmov_cotacao::gravarAntesDasGrades()
{
    if (!query1->isActive())
        return false;
    return GravarAntesDaGrade(*this);
}

void Tfrmmov_cotacao::aposGravar(const QVariant& codigo)
{
    // Offers to print after a save the user asked for. Saves made on entering a grid are left out
    // by their origin, and the one made by imprimir itself by relendo_.
    const ui::Trigger origem = origemGravacao();
    if ((origem == ui::Trigger::Button || origem == ui::Trigger::Key) && !relendo_) {
        NumeroDocumento = codigo.toInt();
        // The Program origin keeps imprimir from saving again what has just been saved.
        imprimir(ui::Trigger::Program);
    }
}

QString Tfrmmov_cotacao::referenciaLog(const QVariant& codigo) const
{
    return QStringLiteral("Nr. Cotação ") + codigo.toString();
}

// Gives name and code as "NOME ( 12 )", from the header's single-supplier columns and not from the
// supplier grid.
QString Tfrmmov_cotacao::observacaoLog() const
{
    return query1->field("NOME_FORNECEDOR").asString().trimmed() + QStringLiteral(" ( ") + query1->field("FORNECEDOR").asString().trimmed() +
           QStringLiteral(" )");
}

// Brings the grids in line with the header just loaded, and prepares a new quotation with today's
// date.
void Tfrmmov_cotacao::registroCarregado()
{
    // An unsaved quotation looks for rows under number 0, so the grids do not keep those of the
    // quotation shown before.
    const int n = cotacaoGravada() ? numero() : 0;
    const auto parametros = [n](db::Query& q) {
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("NUMERO"), n);
    };
    // After a row was saved or deleted the grids already hold the right rows, and opening them
    // again would disturb the user's place. They are still reopened if the number is no longer the
    // one they were filled for.
    if (!aposLinha_ || n != linhasDaCotacao_) {
        dbfornecedor->reabrir(parametros);
        dbmaterial->reabrir(parametros);
        linhasDaCotacao_ = n;
    }
    if (!cotacaoGravada()) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("EMISSAO")).setValue(QDateTime(HojeEstacao(), QTime()));
        // The date was set on the record behind the editors, so they are made to read it again.
        dsquery->reload();
    }
}

// Loads the header again after a material row changed, without reopening the grids or moving the
// user. The number is taken first, before the cancel and the load touch the record.
void Tfrmmov_cotacao::relerCabecalho()
{
    const int n = numero();
    QWidget* foco = QApplication::focusWidget();
    relendo_ = true;
    aposLinha_ = true;
    {
        // A pending edit of the header is dropped so that it can be loaded anew. The guard covers
        // only the cancel and ends before carregar runs.
        ui::LoadingGuard guarda(*dsquery);
        if (query1->isEditing())
            query1->cancel();
    }
    carregar(n);
    relendo_ = false;
    aposLinha_ = false;
    // Loading may move the focus, so it goes back to where the user was typing, and only if it
    // really moved.
    if (foco && QApplication::focusWidget() != foco)
        foco->setFocus(Qt::OtherFocusReason);
}

// Prints the quotation after asking. From the button it saves first, so the paper matches the
// screen; called after a save it goes straight to the question.
void Tfrmmov_cotacao::imprimir(ui::Trigger origem)
{
    // Without a saved record on screen, the number left in NumeroDocumento is used.
    int n = cotacaoGravada() ? numero() : NumeroDocumento;
    if (origem == ui::Trigger::Button && query1->isActive()) {
        relendo_ = true; // no second print offer from this save
        const bool gravou = GravarAntesDaGrade(*this);
        relendo_ = false;
        if (!gravou)
            return;
        // Read again after the save, because a new quotation gets its number there, possibly not
        // the one first shown.
        n = numero();
    }
    NumeroDocumento = n;
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Cotação do Fornecedor ?")))
        return;
    PerguntarDestinoRelatorio(false, true, this);
    ImprimirCotacao(EmpresaAtual, n, this);
    // The number has served its purpose once the report is done. A declined question returns
    // earlier and leaves it set.
    NumeroDocumento = 0;
}
