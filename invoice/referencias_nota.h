#pragma once
// The documents a sales invoice references (IT_NOTA_REFERENCIADA), without
// widgets: which grid columns a model shows, a new row, the issuer's
// CNPJ/CPF, the checks before a row is stored, the rows dropped right after,
// and what the key tells about the referenced invoice.
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

struct NotaReferenciadora {
    int empresa = 0;
    int serie = 0;
    int numero = 0;
    QString modelo;           // MODELO_NOTA_REFERENCIADA
    bool produtor = false;    // NOTA_FISCAL_PRODUTOR "2"
    QString finalidade;       // FINALIDADE_EMISSAO_NFE
    bool notaEntrada = false; // NOTA_ENTRADA "2"
    int cliente = 0;
    QString cnpjCliente, ieCliente, estadoCliente;
};

struct DocumentoReferenciado {
    int seq = 0;
    QDate emissao;
    QString cnpjCpf, inscricaoEstadual, estado, nomeEstado;
    int codigoEstadoIbge = 0;
    int serieNota = 0;
    int numeroNota = 0;
    QString chave;            // IDENTIFICACAO_ARQUIVO_XML
    int coo = 0, ccf = 0;     // NUMERO_CUPOM_FISCAL, NUMERO_CONTADOR_CUPOM_FISCAL
};

namespace referencias_nota {

enum Coluna { Chave, Serie, Numero, Emissao, CnpjCpf, Inscricao, Estado, NomeEstado, Coo, Ccf };

struct ColunasReferencia {
    QList<int> visiveis;
    QString tituloChave;  // empty: the key column is hidden
};
ColunasReferencia AjustarColunasNotaReferenciada(bool produtor, const QString& modelo);

// The next row of the invoice with its defaults; nothing (after the message)
// when the invoice has no known model, or a return invoice of a company that
// settles its payables on returns already has its one reference.
std::optional<DocumentoReferenciado> NovaReferencia(db::Transaction& tr, const NotaReferenciadora& nota);

// A state of the company's state rates: its name and the IBGE code its
// cities carry (0 when none does); nothing when the company has no such rate.
struct EstadoReferencia {
    QString estado, nome;
    int codigoIbge = 0;
};
std::optional<EstadoReferencia> LerEstadoReferencia(db::Transaction& tr, int empresa, const QString& estado);

// The issuer's CNPJ/CPF as stored: masked when its check digits hold,
// empty (after the message) otherwise.
QString CnpjCpfReferencia(const QString& texto);

// The checks before a row is stored; false after the message.
bool ValidarReferencia(db::Transaction& tr, const NotaReferenciadora& nota, const DocumentoReferenciado& r);

// Rows with nothing to reference go again right after they were stored.
bool ReferenciaDescartada(const QString& modelo, const DocumentoReferenciado& r);

// The referenced invoice as its key tells it: number and series (0 and empty
// without a key); "Saída" when the issuer is this company, else "Entrada"
// with the issuer's CNPJ masked.
struct OrigemReferencia {
    int numero = 0;
    QString serie;
    QString modoAbertura;
    QString cnpjEmitente;
};
OrigemReferencia OrigemChaveReferencia(const QString& chave, const QString& cnpjEmpresa);

} // namespace referencias_nota
