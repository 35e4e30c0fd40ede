/*
 * Records entries of materials into stock under a numbered header with an employee and an issue
 * date, and prints them. The constructor builds the form and then the grid, with parameters
 * deciding whether the cost centre and value columns exist and whether the employee is fixed to
 * the logged-in user. A typed code goes through a text setter that identifies the material and
 * fills the rest of the row. The base class gets the defaults, item rules and movement note
 * through overrides.
 */
#include "stock/umov_entrada_estoque_material.h"

#include "services/globais.h"
#include "services/udm.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "stock/campos_estoque.h"
#include "services/mensagem_programas.h"
#include "stock/impressao_estoque.h"
#include "stock/regras_estoque.h"
#include "stock/telas_estoque.h"
#include "platform/db/query.h"

#include <QPushButton>
#include <QTimer>

namespace {

const QString tituloEntrada = QStringLiteral("Entrada do Estoque dos Materiais");

DeclaracaoCadastro declaracaoEntrada()
{
    DeclaracaoCadastro d = DeclaracaoCabecalhoEstoque(
        QStringLiteral("ENTRADA_ESTOQUE_MATERIAL"), {QStringLiteral("EMISSAO"), QStringLiteral("FUNCIONARIO")},
        QStringLiteral("O número %1 já estava em uso. A entrada foi gravada com o número %2."));
    return d;
}

DeclaracaoMovimento movimentoEntrada()
{
    DeclaracaoMovimento m = DeclaracaoEntradaMaterial();
    // These columns hold text that follows from a code: description and unit from the material,
    // the last one from the cost centre.
    m.colunasPuladas = {QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("UNIDADE_CONSUMO"),
                        QStringLiteral("DESCRICAO_CENTRO")};
    return m;
}

} // namespace

Tfrmmov_entrada_estoque_material::Tfrmmov_entrada_estoque_material(QWidget* parent)
    : TfrmMovimentoBase(QStringLiteral("frmmov_entrada_estoque_material"), tituloEntrada, declaracaoEntrada(),
                        movimentoEntrada(), parent)
{
    lbCadastro->setText(QStringLiteral("Número"));
    edtfuncionario = AdicionarFuncionario(*this);
    edtemissao = AdicionarEmissao(*this);
    exigirData(edtemissao, QStringLiteral("EMISSAO"),
               QStringLiteral("Data da Emissão não Informada ou Inválida. Verifique..."));
    // Read once and kept, since both screenShown and valoresPadrao depend on it.
    funcionarioFixo_ = ParametroAtivo(QStringLiteral("USA_USUARIO_CADASTRO_FUNC"));
    montar();

    const bool centro = ParametroAtivo(QStringLiteral("USA_CENTRO_CUSTO_REQUISICAO"));
    const bool valor = ParametroAtivo(QStringLiteral("UTILIZA_PRECO_ENTRADA_ESTOQUE"));
    dbmaterial = grade;
    dbmaterial->setObjectName(centro ? QStringLiteral("dbcentro_custo") : QStringLiteral("dbmaterial"));
    // The value column's width goes to the descriptions when it is hidden.
    const int sobra = valor ? 0 : (centro ? 72 : 75);
    // With cost centres and no value column, the spare 72 is split into 223 + 36 = 259 for the
    // material and 164 + 72 - 36 = 200 for the centre. Without cost centres the material takes all
    // 75 and gets 365. Taking the second share as sobra - sobra / 2 loses nothing to integer
    // division.
    QList<ui::ColumnSpec> colunas{
        {QStringLiteral("MATERIA_PRIMA"), QStringLiteral("Código"), centro ? 48 : 58},
        {QStringLiteral("DESCRICAO_MATERIA_PRIMA"), QStringLiteral("Descrição do Material"),
         (centro ? 223 + sobra / 2 : 290 + sobra), {}, {}, {}, {}, true},
        {QStringLiteral("UNIDADE_CONSUMO"), QStringLiteral("UN"), centro ? 24 : 28, Qt::AlignCenter, {}, {}, {}, true},
        {QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), centro ? 65 : 68, {}, QStringLiteral(",0.000"),
         QStringLiteral("0.000")},
    };
    if (centro) {
        colunas.append({QStringLiteral("CENTRO_CUSTO"), QStringLiteral("Centro Custo"), 63});
        colunas.append({QStringLiteral("DESCRICAO_CENTRO"), QStringLiteral("Descrição do Centro de Custo"),
                        164 + sobra - sobra / 2, {}, {}, {}, {}, true});
    }
    if (valor)
        colunas.append({QStringLiteral("VALOR"), QStringLiteral("Valor"), centro ? 72 : 75, {}, QStringLiteral(",0.00"),
                        QStringLiteral(",0.00")});
    CamposItemGrade campos;
    campos.produto = QStringLiteral("MATERIA_PRIMA");
    campos.descricao = QStringLiteral("DESCRICAO_MATERIA_PRIMA");
    campos.unidade = QStringLiteral("UNIDADE_CONSUMO");
    campos.ultimoCusto = QStringLiteral("ULTIMO_CUSTO");
    // Looks the typed text up as a material of the current company and returns the code found in
    // the row after filling, so the cell takes the identified code and not the raw text.
    dbmaterial->dados.setTextSetter(QStringLiteral("MATERIA_PRIMA"), [this, campos](db::Field, const QString& t) {
        const ItemIdentificado item =
            IdentificarItemMovimento(*trquery1, EmpresaAtual, ModoIdentificacao::Codigo, t, TipoItemExigido::Material);
        auto& d = dbmaterial->dados;
        // The row is filled before item.aceito is tested, so an item that was not accepted passes
        // through here too but gets no default quantity. A quantity already typed, such as 5,
        // survives a change of code.
        PreencherItemGrade(d, item, campos);
        // A material chosen without a quantity enters one unit.
        if (item.aceito && (d.field(QStringLiteral("QUANTIDADE")).isNull() ||
                            d.field(QStringLiteral("QUANTIDADE")).asDouble() == 0))
            d.field(QStringLiteral("QUANTIDADE")).setDouble(1);
        return d.field(QStringLiteral("MATERIA_PRIMA")).value();
    });
    montarGrade(colunas);
    dbmaterial->colunaCodigo(QStringLiteral("MATERIA_PRIMA"), [this] { return PesquisarMaterialGrade(windowTitle()); },
                             CadastroDaColuna(QStringLiteral("Tfrmcad_materia_prima"), tituloEntrada));
    // The extra behaviour of the value and cost centre columns is set under the same flags that
    // added them, after montarGrade has received the columns.
    if (valor)
        dbmaterial->colunaDecimal(QStringLiteral("VALOR"));
    if (centro)
        ColunaCentroCusto(*dbmaterial, *trquery1, tituloEntrada);
    btnimprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir"), btnExcluir);
    connect(btnimprimir, &QPushButton::clicked, this, [this] { btnimprimirClick(); });
}

void Tfrmmov_entrada_estoque_material::btnimprimirClick()
{
    // The report is given just the company and the number, so the document has to be saved first;
    // if that does not succeed, nothing is printed.
    if (!GravarAntesDaGrade(*this))
        return;
    // Taken after the save, because a number already in use is replaced by another when the entry
    // is written.
    NumeroDocumento = numeroDocumento();
    if (!Confirmar(QStringLiteral("Desejas Imprimir a Entrada de Materiais ? ")))
        return;
    ImpressaoEntradaMaterial ficha(EmpresaAtual, NumeroDocumento);
    ImprimirDocumentoEstoque(ficha, false, QString(), QString(), {}, this);
}

// Finds the employee linked to the logged-in user in the current company. No row, a null and a
// code that is not positive all give 0, which both callers read as no employee. nome is optional
// and is written only when one is found.
int Tfrmmov_entrada_estoque_material::funcionarioDoUsuario(QString* nome)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT CADASTRO, NOME FROM FUNCIONARIO WHERE EMPRESA = :EMPRESA AND "
                                          "USUARIO_SISTEMA = :USUARIO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("USUARIO"), UsuarioAtual);
    q.open();
    if (q.isEmpty() || q.field(0).isNull() || q.field(0).asInt() <= 0)
        return 0;
    if (nome)
        *nome = q.field(1).asString();
    return q.field(0).asInt();
}

void Tfrmmov_entrada_estoque_material::screenShown()
{
    if (funcionarioFixo_) {
        // With the employee fixed, a user linked to none cannot go on: the base class's
        // screenShown is skipped and the close is queued until this call has returned.
        if (funcionarioDoUsuario() == 0) {
            MensagemAtencao(QStringLiteral(
                "O usuário logado no sistema não está vinculado à nenhum funcionário! Verifique..."));
            QTimer::singleShot(0, this, [this] { close(); });
            return;
        }
        // The field is locked because valoresPadrao fills it in for each new header.
        edtfuncionario->setEnabled(false);
    }
    TfrmMovimentoBase::screenShown();
}

void Tfrmmov_entrada_estoque_material::valoresPadrao(db::RecordSet& r)
{
    r.field(QStringLiteral("EMISSAO")).setDate(HojeEstacao());
    if (funcionarioFixo_) {
        // Looked up again here, not kept from screenShown. A result of 0 leaves the field unset,
        // so 0 is never stored as an employee.
        const int f = funcionarioDoUsuario();
        if (f > 0)
            r.field(QStringLiteral("FUNCIONARIO")).setInt(f);
    }
}

RegrasItemMovimento Tfrmmov_entrada_estoque_material::regrasItem()
{
    return RegrasEntradaMaterial(ParametrosEntradaMaterialAtual());
}

QString Tfrmmov_entrada_estoque_material::observacaoMovimento() const
{
    // The employee's code comes from the record in query1, with the edit field passed along beside
    // it.
    return ObservacaoPessoa(edtfuncionario, query1->field(QStringLiteral("FUNCIONARIO")).value());
}
