#include "products/grades_item.h"

#include "frames/ponto_salvamento.h"

#include "frames/cadastros.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "products/saldo_produto.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/numeracao.h"
#include "services/sistema.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace {

QString mensagemCodigoBarraDeOutroItem(const QString& codigo, const QString& nomeDono, const QString& descricao,
                                       const QString& dono)
{
    return QStringLiteral("O Código de Barra %1 já se encontra cadastrado no %2 %3 ( %4 )")
        .arg(codigo, nomeDono, descricao, dono);
}

void editarLinhaGradeItem(db::RecordSet& dados)
{
    if (dados.isEditing())
        return;
    if (dados.isEmpty())
        dados.append();
    else
        dados.edit();
}

} // namespace

int ProximaSequenciaItem(db::Transaction& tr, const QString& tabela, int item)
{
    db::Query q(tr, QStringLiteral("SELECT MAX(SEQ) FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO").arg(tabela));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("PRODUTO"), item);
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

namespace {

// The refusal of a bar code another row of the company holds (empty: none).
QString codigoBarraDeOutraLinha(db::Transaction& tr, const QString& texto, int item, const QVariant& seq,
                                const QString& nomeDono)
{
    db::Query q(tr, QStringLiteral("SELECT FIRST 1 B.PRODUTO, B.SEQ, P.DESCRICAO FROM PRODUTO_CODIGO_BARRA B "
                                   "LEFT JOIN PRODUTO P ON P.EMPRESA = B.EMPRESA AND P.CADASTRO = B.PRODUTO "
                                   "WHERE B.EMPRESA = :EMPRESA AND B.CODIGO_BARRA = :CODIGO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setString(QStringLiteral("CODIGO"), texto);
    q.open();
    if (q.isEmpty() || (q.field(0).asInt() == item && !seq.isNull() && q.field(1).asInt() == seq.toInt()))
        return {};
    return mensagemCodigoBarraDeOutroItem(texto, nomeDono, q.field(2).asString().trimmed(), q.field(0).asString());
}

} // namespace

QVariant CodigoBarraItemDigitado(db::Transaction& tr, const QString& texto, int item, const QVariant& seq,
                                 const QString& nomeDono)
{
    if (texto.trimmed().isEmpty())
        return QVariant();
    tr.ensureActive();
    const QString recusa = codigoBarraDeOutraLinha(tr, texto, item, seq, nomeDono);
    if (!recusa.isEmpty()) {
        MensagemAtencao(recusa);
        return QVariant();
    }
    return texto;
}

void TravarCodigoBarra(db::Transaction& tr, int empresa)
{
    TravarNumeracao(tr, QStringLiteral("CODIGO_BARRA_%1").arg(empresa), QStringLiteral("Código de Barra"));
}

void ConfigurarGradeCodigoBarraItem(GradeDetalhe& grade, const OpcoesGradeItem& o)
{
    db::Transaction& tr = *o.tr;
    auto& d = grade.dados;
    d.setSelectSql(QStringLiteral(
        "SELECT B.EMPRESA, B.PRODUTO, B.SEQ, B.CODIGO_BARRA, B.DESCRICAO, B.SALDO, B.COR, B.TAMANHO, B.COR_PRODUTO, "
        "C.DESCRICAO AS DESCRICAO_COR FROM PRODUTO_CODIGO_BARRA B "
        "LEFT JOIN CORES C ON C.EMPRESA = B.EMPRESA AND C.CADASTRO = B.COR "
        "WHERE B.EMPRESA = :EMPRESA AND B.PRODUTO = :PRODUTO ORDER BY B.PRODUTO, B.SEQ"));
    d.setInsertSql(QStringLiteral(
        "INSERT INTO PRODUTO_CODIGO_BARRA (EMPRESA, PRODUTO, SEQ, CODIGO_BARRA, DESCRICAO, SALDO, COR, TAMANHO, "
        "COR_PRODUTO) VALUES (:EMPRESA, :PRODUTO, :SEQ, :CODIGO_BARRA, :DESCRICAO, :SALDO, :COR, :TAMANHO, "
        ":COR_PRODUTO)"));
    d.setModifySql(QStringLiteral(
        "UPDATE PRODUTO_CODIGO_BARRA SET CODIGO_BARRA = :CODIGO_BARRA, DESCRICAO = :DESCRICAO, SALDO = :SALDO, "
        "COR = :COR, TAMANHO = :TAMANHO, COR_PRODUTO = :COR_PRODUTO "
        "WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral(
        "DELETE FROM PRODUTO_CODIGO_BARRA WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    const auto item = o.item;
    d.onNewRecord = [item](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(item());
    };
    grade.numerarAoGravar(QStringLiteral("SEQ"), [&tr, &d] {
        return ProximaSequenciaItem(tr, QStringLiteral("PRODUTO_CODIGO_BARRA"), d.field(QStringLiteral("PRODUTO")).asInt());
    });
    const QString dono = o.nomeDono;
    d.setTextSetter(QStringLiteral("CODIGO_BARRA"), [&tr, &d, dono](db::Field, const QString& texto) {
        return CodigoBarraItemDigitado(tr, texto, d.field(QStringLiteral("PRODUTO")).asInt(),
                                       d.field(QStringLiteral("SEQ")).value(), dono);
    });
    // The item's balance moves by the difference from what the row held as
    // stored (read locked), in the row's own step: storing a row twice moves
    // nothing more, and another station's postings are kept.
    const QString historico = o.historicoSaldo;
    d.antesEscrever = [&tr, historico, dono](bool, const DadosGradeDetalhe::ValorLinha& valor) {
        // The code checked as typed is looked for again under the company's
        // bar-code lock: another station may have stored it since.
        const QString codigo = valor(QStringLiteral("CODIGO_BARRA")).toString();
        if (!codigo.trimmed().isEmpty()) {
            TravarCodigoBarra(tr, EmpresaAtual);
            const QString recusa = codigoBarraDeOutraLinha(tr, codigo, valor(QStringLiteral("PRODUTO")).toInt(),
                                                           valor(QStringLiteral("SEQ")), dono);
            if (!recusa.isEmpty())
                throw RecusaDoPasso(recusa);
        }
        const QVariant saldo = valor(QStringLiteral("SALDO"));
        MoverSaldoCodigoBarraGravado(tr, valor(QStringLiteral("PRODUTO")).toInt(), valor(QStringLiteral("SEQ")).toInt(),
                                     saldo.isNull() ? 0.0 : saldo.toDouble(), historico);
    };
    d.antesRemover = [&tr, historico](const DadosGradeDetalhe::ValorLinha& valor) {
        MoverSaldoCodigoBarraExcluido(tr, valor(QStringLiteral("PRODUTO")).toInt(), valor(QStringLiteral("SEQ")).toInt(),
                                      historico);
    };
    grade.conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        if (r.field(QStringLiteral("CODIGO_BARRA")).asString().trimmed().isEmpty())
            return QStringLiteral("Código de barra do produto não informado. Verifique...");
        return std::nullopt;
    };
    grade.aoEntrar = o.gravarItem;
    grade.colunaSaida = QStringLiteral("TAMANHO");
    grade.colunaChave = QStringLiteral("CODIGO_BARRA");
}

std::optional<std::pair<int, QString>> FornecedorAtivoDigitado(db::Transaction& tr, const QString& texto)
{
    bool ok = false;
    const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    if (!ok || codigo <= 0)
        return std::nullopt;
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO, NOME, INATIVO FROM FORNECEDOR "
                                   "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), codigo);
    q.open();
    // Only an active supplier is taken when typed.
    if (q.isEmpty() || q.field(2).asString() != QLatin1String("1"))
        return std::nullopt;
    return std::pair{q.field(0).asInt(), q.field(1).asString()};
}

void ColunaFornecedorItem(GradeDetalhe& grade, db::Transaction& tr, const QString& titulo)
{
    auto& d = grade.dados;
    d.setTextSetter(QStringLiteral("FORNECEDOR"), [&tr, &d](db::Field, const QString& texto) -> QVariant {
        const auto f = FornecedorAtivoDigitado(tr, texto);
        d.field(QStringLiteral("NOME_FORNECEDOR")).setValue(f ? QVariant(f->second) : QVariant());
        return f ? QVariant(f->first) : QVariant();
    });
    const CadastroCodigo fornecedores = cadastros::fornecedor();
    grade.colunaCodigo(
        QStringLiteral("FORNECEDOR"),
        [&tr, &d, fornecedores, titulo] {
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("n");
            RestaurarTelaAtiva restaurar{titulo};
            const RespostaPesquisa r =
                Pesquisar(pedido, [&fornecedores] { AbrirFormulario(fornecedores.classeConsulta, nullptr, true); });
            if (!r.escolheu())
                return QString();
            // A supplier chosen in the lookup is taken, active or not.
            editarLinhaGradeItem(d);
            const std::optional<LinhaCadastro> f = BuscarCadastro(tr, fornecedores, r.codigo);
            d.field(QStringLiteral("FORNECEDOR")).setValue(f ? QVariant(f->codigo) : QVariant());
            d.field(QStringLiteral("NOME_FORNECEDOR")).setValue(f ? QVariant(f->nome) : QVariant());
            return QString();
        },
        [fornecedores, titulo] {
            RestaurarTelaAtiva restaurar{titulo};
            AbrirFormulario(fornecedores.classeCadastro, nullptr, true);
            return QString();
        });
}

void ConfigurarGradeFornecedorItem(GradeDetalhe& grade, const OpcoesGradeItem& o)
{
    db::Transaction& tr = *o.tr;
    auto& d = grade.dados;
    d.setSelectSql(QStringLiteral(
        "SELECT G.EMPRESA, G.PRODUTO, G.SEQ, G.CODIGO_BARRA, G.FORNECEDOR, F.NOME AS NOME_FORNECEDOR "
        "FROM PRODUTO_GRADE_FORNECEDOR G LEFT JOIN FORNECEDOR F ON F.EMPRESA = G.EMPRESA AND F.CADASTRO = G.FORNECEDOR "
        "WHERE G.EMPRESA = :EMPRESA AND G.PRODUTO = :PRODUTO ORDER BY G.SEQ"));
    d.setInsertSql(QStringLiteral("INSERT INTO PRODUTO_GRADE_FORNECEDOR (EMPRESA, PRODUTO, SEQ, FORNECEDOR, CODIGO_BARRA) "
                                  "VALUES (:EMPRESA, :PRODUTO, :SEQ, :FORNECEDOR, :CODIGO_BARRA)"));
    d.setModifySql(QStringLiteral("UPDATE PRODUTO_GRADE_FORNECEDOR SET FORNECEDOR = :FORNECEDOR, CODIGO_BARRA = "
                                  ":CODIGO_BARRA WHERE EMPRESA = :OLD_EMPRESA AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    d.setDeleteSql(QStringLiteral("DELETE FROM PRODUTO_GRADE_FORNECEDOR WHERE EMPRESA = :OLD_EMPRESA "
                                  "AND PRODUTO = :OLD_PRODUTO AND SEQ = :OLD_SEQ"));
    const auto item = o.item;
    d.onNewRecord = [item](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("PRODUTO")).setInt(item());
    };
    grade.numerarAoGravar(QStringLiteral("SEQ"), [&tr, &d] {
        return ProximaSequenciaItem(tr, QStringLiteral("PRODUTO_GRADE_FORNECEDOR"),
                                    d.field(QStringLiteral("PRODUTO")).asInt());
    });
    const QString dono = o.nomeDono;
    d.setTextSetter(QStringLiteral("CODIGO_BARRA"), [&tr, &d, dono](db::Field, const QString& texto) -> QVariant {
        if (texto.trimmed().isEmpty())
            return QVariant();
        tr.ensureActive();
        // A supplier's code may be one of this item's own bar codes, never another item's.
        db::Query q(tr, QStringLiteral("SELECT FIRST 1 B.PRODUTO, P.DESCRICAO FROM PRODUTO_CODIGO_BARRA B "
                                       "LEFT JOIN PRODUTO P ON P.EMPRESA = B.EMPRESA AND P.CADASTRO = B.PRODUTO "
                                       "WHERE B.EMPRESA = :EMPRESA AND B.CODIGO_BARRA = :CODIGO "
                                       "AND B.PRODUTO <> :PRODUTO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setString(QStringLiteral("CODIGO"), texto);
        q.setInt(QStringLiteral("PRODUTO"), d.field(QStringLiteral("PRODUTO")).asInt());
        q.open();
        if (!q.isEmpty()) {
            MensagemAtencao(mensagemCodigoBarraDeOutroItem(texto, dono, q.field(1).asString().trimmed(),
                                                           q.field(0).asString()));
            return QVariant();
        }
        return texto;
    });
    grade.conferirAposPostar = [](db::RecordSet& r) -> std::optional<QString> {
        if (r.field(QStringLiteral("CODIGO_BARRA")).asString().trimmed().isEmpty())
            return QStringLiteral("Código de barra do fornecedor do produto não informado. Verifique...");
        if (r.field(QStringLiteral("FORNECEDOR")).isNull() || r.field(QStringLiteral("FORNECEDOR")).asInt() == 0)
            return QStringLiteral("Fornecedor do produto não informado. Verifique...");
        return std::nullopt;
    };
    grade.aoEntrar = o.gravarItem;
    grade.definirColunas({
        {QStringLiteral("CODIGO_BARRA"), QStringLiteral("Código Barra"), 160},
        {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 80},
        {QStringLiteral("NOME_FORNECEDOR"), QStringLiteral("Razão Social / Nome do Fornecedor"), 380, {}, {}, {}, {},
         true},
    });
    ColunaFornecedorItem(grade, tr, o.tituloTela);
    grade.colunasPuladas = {QStringLiteral("NOME_FORNECEDOR")};
    grade.colunaSaida = QStringLiteral("FORNECEDOR");
    grade.colunaChave = QStringLiteral("CODIGO_BARRA");
}

QString MensagemItemReferenciado()
{
    return QStringLiteral("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro.");
}

bool ItemReferenciado(db::Transaction& tr, int codigo, bool produto, bool material)
{
    return ItemReferenciadoNaEmpresa(tr, EmpresaAtual, codigo, produto, material);
}

bool ItemReferenciadoNaEmpresa(db::Transaction& tr, int empresa, int codigo, bool produto, bool material)
{
    if ((produto && VerificarRegistroMovimentado(empresa, codigo, QStringLiteral("Produto"))) ||
        (material && VerificarRegistroMovimentado(empresa, codigo, QStringLiteral("Material"))))
        return true;
    static const char* const usos[] = {
        "SELECT FIRST 1 1 FROM PRODUTO_COMPOSICAO WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :CODIGO "
        "AND PRODUTO <> :CODIGO",
        "SELECT FIRST 1 1 FROM PRODUTO_SUBCONJUNTO_COMPOSICAO WHERE EMPRESA = :EMPRESA AND PRODUTO <> :CODIGO "
        "AND (SUBCONJUNTO = :CODIGO OR CHAPA = :CODIGO OR TINTA = :CODIGO OR BORRACHA = :CODIGO)",
        "SELECT FIRST 1 1 FROM PRODUTO_SERVICO_TERCERIALIZADO WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :CODIGO "
        "AND PRODUTO <> :CODIGO",
        "SELECT FIRST 1 1 FROM FCI WHERE EMPRESA = :EMPRESA AND PRODUTO = :CODIGO",
        "SELECT FIRST 1 1 FROM PRODUTO_MONTAGEM_CORTE WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :CODIGO",
        "SELECT FIRST 1 1 FROM PRODUTO_MONTAGEM_PECAS WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :CODIGO",
        "SELECT FIRST 1 1 FROM PRODUTO_MONTAGEM_SERVICO WHERE EMPRESA = :EMPRESA AND MATERIA_PRIMA = :CODIGO",
    };
    tr.ensureActive();
    for (const char* sql : usos) {
        db::Query q(tr, QString::fromLatin1(sql));
        q.setInt(QStringLiteral("EMPRESA"), empresa);
        q.setInt(QStringLiteral("CODIGO"), codigo);
        q.open();
        if (!q.isEmpty())
            return true;
    }
    return false;
}

void ExcluirDetalhesItem(db::Transaction& tr, int codigo)
{
    // The assembly models and their lines: a later item drawn under the same
    // code must not inherit them.
    for (const char* linhas : {"PRODUTO_MONTAGEM_CORTE", "PRODUTO_MONTAGEM_PECAS", "PRODUTO_MONTAGEM_SERVICO"}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 L WHERE L.EMPRESA = :EMPRESA AND EXISTS (SELECT 1 FROM "
                                       "PRODUTO_MONTAGEM M WHERE M.EMPRESA = L.EMPRESA AND M.CADASTRO = "
                                       "L.PRODUTO_MONTAGEM AND M.PRODUTO = :PRODUTO)")
                            .arg(QString::fromLatin1(linhas)));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), codigo);
        q.execute();
    }
    for (const char* tabela : {"PRODUTO_MONTAGEM", "PRODUTO_CORTE", "PLANILHA_CUSTO_PRODUTO_GASMOUR",
                               "PRODUTO_SUBCONJUNTO_COMPOSICAO", "PRODUTO_DESCRICAO", "PRODUTO_COMPOSICAO",
                               "PRODUTO_SERVICO_TERCERIALIZADO", "PRODUTO_TEMPO_CENTRO_CUSTO", "PRODUTO_TEMPO_SETOR",
                               "PRODUTO_CODIGO_BARRA", "PRODUTO_GRADE_FORNECEDOR", "PRODUTO_EMBALAGEM", "PRODUTO_CORES",
                               "PRODUTO_PROCESSOS", "PRODUTO_DESENHO", "PRODUTO_UNIDADE_COMPRA"}) {
        db::Query q(tr, QStringLiteral("DELETE FROM %1 WHERE EMPRESA = :EMPRESA AND PRODUTO = :PRODUTO")
                            .arg(QString::fromLatin1(tabela)));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("PRODUTO"), codigo);
        q.execute();
    }
}
