#pragma once

#include "debug/STAPLValue.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class STAPLDataBlock;
class STAPLLog;
class STAPLProcedure;
class STAPLTree;
class TargetInterface;
class TargetJTAGInterface;
struct STAPLScope;

// The STAPL (JAM) player: a lexer and recursive-descent parser that build a program tree, a
// checking pass that resolves names, and a tree-walking interpreter that drives the JTAG side
// of the connected target. One player serves one run of one script; the tree lives in the
// player's node pool for that run.
class STAPLPlayer
{
public:
    // Bounds that keep a hostile script from exhausting the host: nesting of the tree,
    // procedure calls in progress, and statements between two checks for a cancel.
    static constexpr int maximumTreeDepth = 500;
    static constexpr int maximumCallDepth = 256;
    static constexpr int cancelCheckInterval = 4096;
    static constexpr int maximumArrayDimension = 16384;
    static constexpr int maximumScanLength = 512;

    STAPLPlayer();
    STAPLPlayer(const STAPLPlayer &) = delete;
    STAPLPlayer &operator=(const STAPLPlayer &) = delete;
    ~STAPLPlayer();

    // Parses, checks and runs the script, reporting every phase in the log.
    void runScript(const QString &fileName, const QString &text);
    void setLog(STAPLLog *log) { m_log = log; }
    // The target the run drives; none, or one that is not connected, ends a run at its start.
    void setTargetInterface(TargetInterface *target) { m_target = target; }

    // Lexer
    char16_t nextChar();
    void readNumber();
    int nextToken();
    bool accept(int code);
    bool acceptText(int code, QString &text);
    bool expect(int code);
    bool expectText(int code, QString &text);
    QString tokenName(int code) const;
    bool isBinaryOperator(int level) const;
    bool isState() const;
    // Reports "file(line): error: message" for the current line.
    void error(const QString &message);
    // Sets the text to read and reads its first character and token.
    void begin(const QString &fileName, const QString &text);

    // Parser
    void parseProgram();
    STAPLTree *parseAction();
    STAPLTree *parseDataBlock();
    STAPLTree *parseProcedure();
    STAPLTree *parseStatement();
    STAPLTree *parseStatementList();
    STAPLTree *parseExpression();
    STAPLTree *parseLevel(int level);
    STAPLTree *parsePush();
    STAPLTree *parsePop();

    // Checking pass
    void check();
    void declare(STAPLScope &scope, STAPLTree *node);
    void collectDeclarations(STAPLTree *node, STAPLScope &scope);
    void resolveNames(STAPLTree *node, STAPLScope &scope);
    void declareUses(STAPLTree *uses, STAPLScope &scope);
    STAPLProcedure *findProcedure(const QString &name) const;
    STAPLDataBlock *findDataBlock(const QString &name) const;

    // Evaluation
    STAPLValue evaluate(STAPLTree *node, STAPLScope &scope);
    qint32 evaluateInteger(STAPLTree *node, STAPLScope &scope);
    STAPLValue evaluateBooleanArray(STAPLTree *node, STAPLScope &scope);
    bool evaluateBoolean(STAPLTree *node, STAPLScope &scope);
    bool valuesEqual(STAPLTree *node, const STAPLValue &left, const STAPLValue &right);

    // Execution
    void execute();
    void executeStatement(STAPLTree *node, STAPLScope &scope);
    void runProcedure(STAPLTree *procedure, STAPLScope &scope);
    void assignValue(STAPLTree *target, const STAPLValue &value, STAPLScope &scope);
    void executeScan(STAPLTree *node, STAPLScope &scope);
    // Walks the TAP from the current state to the state code along the shortest path.
    void moveToTapState(int state);

    // State, for the run driver and tests.
    const QString &fileName() const { return m_fileName; }
    int line() const { return m_line; }
    int token() const { return m_token; }
    const QString &tokenText() const { return m_tokenText; }
    qint32 numberValue() const { return m_numberValue; }
    char16_t currentChar() const { return m_currentChar; }
    const STAPLValue &bitVector() const { return m_bitVector; }
    STAPLTree *root() const { return m_root; }
    int errorCount() const { return m_errorCount; }
    int tapState() const { return m_tapState; }
    int irStopState() const { return m_irStopState; }
    int drStopState() const { return m_drStopState; }

    // Nodes go into the pool, which owns them until the player goes.
    template<typename Node, typename... Arguments>
    Node *make(Arguments &&...arguments);

private:
    // Parser pieces
    STAPLTree *parseDeclaration(int tag);
    STAPLTree *parseIf();
    STAPLTree *parseFor();
    STAPLTree *parseWhile();
    STAPLTree *parseRepeat();
    STAPLTree *parseBegin();
    STAPLTree *parsePrint();
    STAPLTree *parseExit();
    STAPLTree *parseScan(int tag);
    STAPLTree *parseCapture();
    STAPLTree *parseCompare();
    STAPLTree *parsePadding(int tag);
    STAPLTree *parseState();
    STAPLTree *parseStopState(int tag);
    STAPLTree *parseGoto();
    STAPLTree *parseCall();
    STAPLTree *parseWait();
    STAPLTree *parseAssignmentOrLabel();
    STAPLTree *parsePrimary();
    STAPLTree *parseIndex(STAPLTree *base);
    STAPLTree *parseVariable();
    void skipPastSemicolon();
    void appendChild(STAPLTree *&block, STAPLTree *node);
    // False, after a report, when the node is nested too deep for the later stages.
    bool checkDepth(STAPLTree *node);
    void skipBlanksAndComments();
    void readBitVector(bool hexadecimal);

    // Execution pieces
    void executeBlock(STAPLTree *block, STAPLScope &scope);
    void executeFor(STAPLTree *node, STAPLScope &scope);
    void executePrint(STAPLTree *node, STAPLScope &scope);
    void executeDeclaration(STAPLTree *node, STAPLScope &scope);
    void pollCancel();
    STAPLTree *variable(const QString &name, STAPLScope &scope, const STAPLTree *at);
    STAPLValue evaluateIndex(STAPLTree *node, STAPLScope &scope);
    STAPLValue evaluateArithmetic(STAPLTree *node, STAPLScope &scope);

    QString m_text;
    int m_position = 0;
    int m_line = 1;
    char16_t m_currentChar = 0;
    int m_token = 0;
    int m_tokenLine = 1;
    QString m_tokenText;
    qint32 m_numberValue = 0;
    QString m_fileName;
    STAPLTree *m_root = nullptr;
    QHash<QString, int> m_keywords;
    STAPLValue m_bitVector;
    std::vector<std::unique_ptr<STAPLTree>> m_pool;
    std::unique_ptr<STAPLScope> m_programScope;
    STAPLLog *m_log = nullptr;
    int m_errorCount = 0;
    bool m_depthReported = false;
    // Statements and expressions being parsed inside one another.
    int m_parseDepth = 0;

    TargetInterface *m_target = nullptr;
    TargetJTAGInterface *m_jtag = nullptr;
    int m_tapState = 0;
    int m_irStopState = 0;
    int m_drStopState = 0;
    std::vector<STAPLTree *> m_executedDataBlocks;
    int m_callDepth = 0;
    int m_statementsSinceCancelCheck = 0;
};

template<typename Node, typename... Arguments>
Node *STAPLPlayer::make(Arguments &&...arguments)
{
    auto node = std::make_unique<Node>(std::forward<Arguments>(arguments)...);
    node->line = m_tokenLine;
    Node *made = node.get();
    m_pool.push_back(std::move(node));
    return made;
}
