// The repairs of the fiscal classification codes: the products' dotted mask,
// the 25-character columns, the digits-only codes of products, tax rules and
// invoice items, the removal of dotted codes no one uses, and the CEST of the
// products taken from their classification.
#include "maintenance/atualizacao_esquema.h"
#include "maintenance/reparos_comum.h"
#include "maintenance/reparos_regras.h"

#include "services/funcoes_texto.h"

#include <memory>

namespace reparos {

namespace {

constexpr int TamanhoClassificacao = 25;

struct ColunaClassificacao {
    const char* tabela;
    const char* coluna;
};

// The register's key and the columns that refer to it.
constexpr ColunaClassificacao cadastroClassificacao{"CLASSIFICACAO_FISCAL", "CADASTRO"};
constexpr ColunaClassificacao referencias[] = {
    {"IMPOSTOS_CLASSIFICACAO_FISCAL", "CLASSIFICACAO_FISCAL"},
    {"PRODUTO", "CLASSIFICACAO_FISCAL"},
    {"IT_NOTA", "CLASSIFICACAO_FISCAL"},
};

FerramentaSuporte mascaraClassificacao()
{
    FerramentaSuporte f;
    f.titulo = u("Acerto de Máscara da Classificação fiscal dos Produto...");
    f.pergunta = u("Desejas Realmente Fazer o Acerto da Máscara da Classificação Fiscal dos Produtos ?");
    auto cadastradas = std::make_shared<int>(0);
    f.executar = [cadastradas](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *cadastradas = 0;
        const QString e = emEmpresas(QStringLiteral("EMPRESA"));
        db::Query le(tr, QStringLiteral("SELECT DISTINCT CLASSIFICACAO_FISCAL FROM PRODUTO WHERE CLASSIFICACAO_FISCAL IS NOT NULL") +
                             e + QStringLiteral(" ORDER BY 1"));
        le.open();
        p.iniciar(QStringLiteral("PRODUTO"), le.recordCount());
        db::Query existe(tr, QStringLiteral("SELECT COUNT(*) FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :CLASSIFICACAO"));
        db::Query cadastra(tr, QStringLiteral("INSERT INTO CLASSIFICACAO_FISCAL (CADASTRO, DESCRICAO) VALUES (:CLASSIFICACAO, :CLASSIFICACAO)"));
        db::Query troca(tr, QStringLiteral("UPDATE PRODUTO SET CLASSIFICACAO_FISCAL = :CLASSIFICACAO "
                                           "WHERE CLASSIFICACAO_FISCAL = :CLASSIFICACAO_ANTIGA") + e);
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            const QString antiga = le.field(0).asString();
            // Already dotted or not a code of digits: left as it is.
            if (const auto nova = MascararClassificacaoFiscal(antiga)) {
                antesDeAlterar();
                existe.setString("CLASSIFICACAO", *nova);
                existe.open();
                const bool cadastrada = existe.field(0).asInt() > 0;
                existe.close();
                if (!cadastrada) {
                    cadastra.setString("CLASSIFICACAO", *nova);
                    cadastra.execute();
                    ++*cadastradas;
                }
                troca.setString("CLASSIFICACAO", *nova);
                troca.setString("CLASSIFICACAO_ANTIGA", antiga);
                alterados += static_cast<int>(troca.execute());
            }
            p.avancar(antiga);
        }
        return alterados;
    };
    f.mensagem = [cadastradas](int n) {
        return concluido(u("Acerto da Máscara da Classificação Fiscal dos Produtos Concluído. Verifique..."), n) +
               u("\r%1 classificação(ões) fiscal(is) cadastrada(s).").arg(*cadastradas);
    };
    return f;
}

// The keys (primary or unique) a column is part of: name, kind and columns.
struct ChaveTabela {
    QString nome;
    QString tipo;
    QStringList colunas;
};

QList<ChaveTabela> chavesDaColuna(db::Transaction& tr, const QString& tabela, const QString& coluna)
{
    db::Query q(tr, QStringLiteral(
                        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(S2.RDB$FIELD_NAME) "
                        "FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S2 ON S2.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                        "WHERE RC.RDB$RELATION_NAME = :T AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                        "AND EXISTS (SELECT 1 FROM RDB$INDEX_SEGMENTS S WHERE S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
                        "AND S.RDB$FIELD_NAME = :C) ORDER BY RC.RDB$CONSTRAINT_NAME, S2.RDB$FIELD_POSITION"));
    q.setString("T", tabela);
    q.setString("C", coluna);
    q.open();
    QList<ChaveTabela> chaves;
    for (q.first(); !q.eof(); q.next()) {
        if (chaves.isEmpty() || chaves.last().nome != q.field(0).asString())
            chaves.append({q.field(0).asString(), q.field(1).asString(), {}});
        chaves.last().colunas << q.field(2).asString();
    }
    return chaves;
}

void executarDdl(db::Transaction& tr, const QString& comando)
{
    db::Query q(tr);
    q.setParamCheck(false);
    q.setSql(comando);
    q.execute();
}

// The engine changes no column of a key: the key goes, the column widens and
// the key comes back with its name and columns, all in the run's one
// transaction (a failure leaves the table as it was).
FerramentaSuporte tamanhoClassificacao()
{
    FerramentaSuporte f;
    f.titulo = u("1 - Alterar Tamanho do Campo Cadastro para 25 Caracteres...");
    f.pergunta = u("Confirma Alteração do Cadastro para 25 Caracteres?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        QList<ColunaClassificacao> curtas, todas{cadastroClassificacao};
        for (const ColunaClassificacao& c : referencias)
            todas << c;
        for (const ColunaClassificacao& c : std::as_const(todas)) {
            const int tamanho = TamanhoColunaCatalogo(tr, u(c.tabela), u(c.coluna));
            if (tamanho > 0 && tamanho < TamanhoClassificacao)
                curtas << c;
        }
        if (curtas.isEmpty())
            throw InterrupcaoFerramenta(u("Os campos da Classificação Fiscal já têm 25 caracteres nesta base de dados. "
                                          "Nada foi alterado."));
        p.iniciar(QStringLiteral("CLASSIFICACAO_FISCAL"), static_cast<int>(curtas.size()));
        for (const ColunaClassificacao& c : std::as_const(curtas)) {
            const QString tabela = u(c.tabela), coluna = u(c.coluna);
            antesDeAlterar();
            const QList<ChaveTabela> chaves = chavesDaColuna(tr, tabela, coluna);
            for (const ChaveTabela& k : chaves)
                executarDdl(tr, QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(tabela, k.nome));
            executarDdl(tr, QStringLiteral("ALTER TABLE %1 ALTER %2 TYPE VARCHAR(%3)").arg(tabela, coluna).arg(TamanhoClassificacao));
            for (const ChaveTabela& k : chaves)
                executarDdl(tr, QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 %3 (%4)")
                                    .arg(tabela, k.nome, k.tipo, k.colunas.join(QStringLiteral(", "))));
            p.avancar(tabela + QLatin1Char('.') + coluna);
        }
        return static_cast<int>(curtas.size());
    };
    f.mensagem = [](int n) {
        return u("Atualização Concluída com Sucesso. Importar SQL da Tabela IBPT Nova.\r%1 campo(s) alterado(s).").arg(n);
    };
    return f;
}

struct Falhas {
    int quantidade = 0;
    QStringList motivos;
    void registrar(const QString& motivo)
    {
        ++quantidade;
        if (motivos.size() < 20)
            motivos << motivo;
    }
    QString texto() const { return motivos.join(QStringLiteral("\r")); }
};

FerramentaSuporte atualizarClassificacao()
{
    FerramentaSuporte f;
    f.titulo = u("2 - Atualizar Classificação Fiscal no Cadastro de Produtos e Notas...");
    f.pergunta = u("Confirma Atualização dos Campos Classificação Fiscal no Cadastro de Produtos e Nota?");
    auto falhas = std::make_shared<Falhas>();
    f.executar = [falhas](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *falhas = {};
        int alterados = 0;
        for (const ColunaClassificacao& c : referencias) {
            const QString tabela = u(c.tabela), coluna = u(c.coluna);
            const QString e = emEmpresas(QStringLiteral("EMPRESA"));
            db::Query le(tr, QStringLiteral("SELECT DISTINCT %2 FROM %1 WHERE %2 IS NOT NULL%3 ORDER BY 1").arg(tabela, coluna, e));
            le.open();
            p.iniciar(tabela, le.recordCount());
            db::Query troca(tr, QStringLiteral("UPDATE %1 SET %2 = :CLASSIFICACAO_NOVA WHERE %2 = :CLASSIFICACAO_FISCAL").arg(tabela, coluna) + e);
            for (le.first(); !le.eof(); le.next()) {
                const QString antiga = le.field(0).asString();
                const QString nova = ExtrairDigitos(antiga);
                p.avancar(antiga);
                if (nova == antiga)
                    continue;
                antesDeAlterar();
                // A value that cannot change (its digits already stand for the
                // same rule) keeps its rows; the others go on.
                const QString erro = gravarLinha(tr, [&] {
                    troca.setString("CLASSIFICACAO_NOVA", nova);
                    troca.setString("CLASSIFICACAO_FISCAL", antiga);
                    alterados += static_cast<int>(troca.execute());
                });
                if (!erro.isEmpty())
                    falhas->registrar(u("%1 \"%2\": %3").arg(tabela, antiga, erro));
            }
        }
        return alterados;
    };
    f.mensagem = [falhas](int n) {
        if (falhas->quantidade == 0)
            return concluido(u("Atualização Concluída com Sucesso."), n);
        return concluido(u("Atualização Concluída com falhas."), n) +
               u("\r%1 classificação(ões) não alterada(s), que ficaram como estavam:\r").arg(falhas->quantidade) +
               falhas->texto();
    };
    return f;
}

// Dotted codes go unless a product, a tax rule or an invoice item of any
// company still names them.
FerramentaSuporte excluirClassificacaoAntiga()
{
    FerramentaSuporte f;
    f.titulo = u("3 - Excluir Cadastros de Classificação Fiscal com o Formato Antigo...");
    f.pergunta = u("Confirma Exclusão dos Cadastros de Classificação Fiscal com o Formato Antigo?");
    auto mantidas = std::make_shared<Falhas>();
    f.executar = [mantidas](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        *mantidas = {};
        db::Query le(tr, QStringLiteral("SELECT CADASTRO FROM CLASSIFICACAO_FISCAL ORDER BY CADASTRO"));
        le.open();
        p.iniciar(QStringLiteral("CLASSIFICACAO_FISCAL"), le.recordCount());
        QStringList usos;
        for (const ColunaClassificacao& c : referencias)
            usos << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 = :CADASTRO)").arg(u(c.tabela), u(c.coluna));
        db::Query emUso(tr, QStringLiteral("SELECT CASE WHEN ") + usos.join(QStringLiteral(" OR ")) +
                                QStringLiteral(" THEN 1 ELSE 0 END FROM RDB$DATABASE"));
        db::Query apaga(tr, QStringLiteral("DELETE FROM CLASSIFICACAO_FISCAL WHERE CADASTRO = :CADASTRO"));
        int excluidos = 0;
        for (le.first(); !le.eof(); le.next()) {
            const QString cadastro = le.field(0).asString();
            p.avancar(cadastro);
            if (!ClassificacaoFormatoAntigo(cadastro))
                continue;
            emUso.setString("CADASTRO", cadastro);
            emUso.open();
            const bool usada = emUso.field(0).asInt() == 1;
            emUso.close();
            if (usada) {
                mantidas->registrar(cadastro);
                continue;
            }
            antesDeAlterar();
            apaga.setString("CADASTRO", cadastro);
            excluidos += static_cast<int>(apaga.execute());
        }
        return excluidos;
    };
    f.mensagem = [mantidas](int n) {
        QString m = u("Exclusão Concluída com Sucesso.\r%1 cadastro(s) excluído(s).").arg(n);
        if (mantidas->quantidade > 0)
            m += u("\r%1 cadastro(s) no formato antigo mantido(s) por estarem em uso (acerte-os com a opção 2):\r")
                     .arg(mantidas->quantidade) +
                 mantidas->texto();
        return m;
    };
    return f;
}

FerramentaSuporte cestProdutos()
{
    FerramentaSuporte f;
    f.titulo = u("Importar o CEST da Classificação Fiscal para o Cadastro dos Produtos...");
    f.pergunta = u("Atualizar o CEST no Cadastro de Produtos com o CEST da Classificação Fiscal?");
    f.executar = [](db::Transaction& tr, const QStringList&, ProgressoFerramenta& p) {
        const QString e = emEmpresas(QStringLiteral("EMPRESA"));
        db::Query le(tr, QStringLiteral("SELECT DISTINCT P.CLASSIFICACAO_FISCAL, CF.CEST FROM PRODUTO P JOIN CLASSIFICACAO_FISCAL CF "
                                        "ON CF.CADASTRO = P.CLASSIFICACAO_FISCAL WHERE CF.CEST IS NOT NULL") +
                             emEmpresas(QStringLiteral("P.EMPRESA")) + QStringLiteral(" ORDER BY 1"));
        le.open();
        p.iniciar(u("Filtrando os Dados. Aguarde..."), le.recordCount());
        db::Query grava(tr, QStringLiteral("UPDATE PRODUTO SET CEST = :CEST WHERE CLASSIFICACAO_FISCAL = :CLASSIFICACAO_FISCAL "
                                           "AND CEST IS DISTINCT FROM :CEST") + e);
        int alterados = 0;
        for (le.first(); !le.eof(); le.next()) {
            antesDeAlterar();
            grava.setString("CEST", le.field(1).asString());
            grava.setString("CLASSIFICACAO_FISCAL", le.field(0).asString());
            alterados += static_cast<int>(grava.execute());
            p.avancar(le.field(0).asString());
        }
        return alterados;
    };
    f.mensagem = [](int n) { return concluido(u("Atualização Concluída com Sucesso."), n); };
    return f;
}

} // namespace

void RegistrarReparosClassificacao(const std::function<void(const QString&, FabricaFerramentaSuporte)>& registrar)
{
    registrar(QStringLiteral("Tfrmsuporte_mascara_classificacao"), mascaraClassificacao);
    registrar(QStringLiteral("Tfrmsuporte_classificacao_tamanho"), tamanhoClassificacao);
    registrar(QStringLiteral("Tfrmsuporte_classificacao_atualizar"), atualizarClassificacao);
    registrar(QStringLiteral("Tfrmsuporte_classificacao_excluir"), excluirClassificacaoAntiga);
    registrar(QStringLiteral("Tfrmsuporte_cest_produtos"), cestProdutos);
}

} // namespace reparos
