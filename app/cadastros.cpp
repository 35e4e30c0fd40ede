#include "app/cadastros.h"

#include "app/globais.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

// ---------------------------------------------------------------------------

namespace cadastros {

namespace {
CadastroCodigo novo(const char* tabela, const char* codigo, const char* nome, bool porEmpresa, const char* consulta,
                    const char* indiceNome, const char* indiceAlternativo, const char* cadastro)
{
    CadastroCodigo c;
    c.tabela = QString::fromUtf8(tabela);
    c.colunaCodigo = QString::fromUtf8(codigo);
    c.colunaNome = QString::fromUtf8(nome);
    c.porEmpresa = porEmpresa;
    c.classeConsulta = QString::fromUtf8(consulta);
    c.indiceNome = QString::fromUtf8(indiceNome);
    c.indiceAlternativo = QString::fromUtf8(indiceAlternativo);
    c.classeCadastro = QString::fromUtf8(cadastro);
    return c;
}
} // namespace

CadastroCodigo empresa()
{
    return novo("PARSIS", "EMPRESA", "INSTITUICAO", false, "Tfrmcons_empresa", "IDXINSTITUICAO_EMPRESA", "", "");
}
CadastroCodigo usuarioSistema()
{
    return novo("USUARIO_SISTEMA", "CADASTRO", "LOGIN", true, "Tfrmcons_usuario_sistema", "", "",
                "Tfrmcad_usuario_sistema");
}
CadastroCodigo telaSistema()
{
    return novo("TELA_SISTEMA", "CADASTRO", "DESCRICAO", false, "Tfrmcons_tela_sistema", "", "", "");
}
CadastroCodigo cliente()
{
    return novo("CLIENTE", "CADASTRO", "NOME", true, "Tfrmcons_cliente", "IDXNOME_CLIENTE", "IDXFANTASIA_CLIENTE",
                "Tfrmcad_cliente");
}
CadastroCodigo instrucaoCobranca()
{
    auto c = novo("INSTRUCAO_COBRANCA", "CADASTRO", "DESCRICAO", true, "Tfrmcons_instrucao_cobranca",
                  "IDXDESCRICAO_INSTRUCAO_COBRANCA", "", "Tfrmcad_instrucao_cobranca");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo formaPagamento()
{
    auto c = novo("FORMA_PAGAMENTO", "CADASTRO", "DESCRICAO", true, "Tfrmcons_forma_pagamento",
                  "IDXDESCRICAO_FORMA_PAGAMENTO", "IDXDESCRICAO_FORMA_PAGAMENTO", "Tfrmcad_forma_pagamento");
    c.textoPesquisaNome = false;
    return c;
}
CadastroCodigo representanteVenda()
{
    return novo("REPRESENTANTE_VENDA", "CADASTRO", "NOME", true, "Tfrmcons_representante_venda",
                "IDXNOME_REPRESENTANTE_VENDA", "IDXFANTASIA_REPRES_VENDA", "Tfrmcad_representante_venda");
}

} // namespace cadastros

QString SqlConsultaCadastro(const CadastroCodigo& c)
{
    const QString codigo = db::Database::quoteIdentifier(c.colunaCodigo);
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE ")
                      .arg(codigo, db::Database::quoteIdentifier(c.colunaNome), db::Database::quoteIdentifier(c.tabela));
    if (c.porEmpresa)
        sql += QStringLiteral("EMPRESA = :EMPRESA AND ");
    sql += QStringLiteral("%1 BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL ORDER BY %1").arg(codigo);
    return sql;
}

namespace {

constexpr int maiorCodigo = 99999999;

void abrirConsultaCadastro(db::Query& q, const CadastroCodigo& c, int inicial, int final)
{
    if (c.porEmpresa)
        q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO_INICIAL", inicial);
    q.setInt("CADASTRO_FINAL", final);
    q.open();
}

LinhaCadastro linhaAtual(const db::Query& q)
{
    return {q.field(0).asInt(), q.field(1).asString()};
}

} // namespace

std::optional<LinhaCadastro> BuscarCadastro(db::Transaction& tr, const CadastroCodigo& c, int codigo)
{
    tr.ensureActive();
    db::Query q(tr, SqlConsultaCadastro(c));
    abrirConsultaCadastro(q, c, codigo, codigo);
    if (q.isEmpty())
        return std::nullopt;
    return linhaAtual(q);
}

std::optional<QPair<LinhaCadastro, LinhaCadastro>> FaixaCadastro(db::Transaction& tr, const CadastroCodigo& c)
{
    tr.ensureActive();
    db::Query q(tr, SqlConsultaCadastro(c));
    abrirConsultaCadastro(q, c, 1, maiorCodigo);
    if (q.isEmpty())
        return std::nullopt;
    q.first();
    const LinhaCadastro primeira = linhaAtual(q);
    q.last();
    return QPair<LinhaCadastro, LinhaCadastro>(primeira, linhaAtual(q));
}
